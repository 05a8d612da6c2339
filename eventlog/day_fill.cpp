/*
 * Reads one day's events, 00:00 to 23:59, into a shared buffer and has the decoder make rows of
 * them; `buffer` must be the record the decoder was constructed with, since DecodeEvent is not
 * handed one.
 */
#include "eventlog/day_fill.h"

namespace vigil {

DayEventFill::DayEventFill(CEventDecoder& decoder, EventRecord& buffer, int dbMode,
                           ZOdbcConnection& conn, const LiveTailDay& day)
    : m_decoder(decoder),
      m_buffer(buffer),
      m_conn(conn),
      m_reader(dbMode, buffer, day.year, day.month, day.day, 0, 0, day.year, day.month, day.day,
               23, 59) {}

bool DayEventFill::Step(size_t records) {
  for (size_t n = 0; n < records && !m_ended; ++n) {
    // Any result but 1 ends the fill for good: later calls return false without reading.
    if (m_reader.ReadNext(m_conn) != 1) {
      m_ended = true;
      break;
    }
    const uint64_t recIndex = GetRecordIndex(m_buffer);
    m_decoder.DecodeEvent(recIndex, recIndex, false);
  }
  return !m_ended;
}

uint64_t FillDayEvents(CEventDecoder& decoder, EventRecord& buffer, int dbMode,
                       ZOdbcConnection& conn, const LiveTailDay& day) {
  DayEventFill fill(decoder, buffer, dbMode, conn, day);
  while (fill.Step(4096)) {
  }
  return fill.Cursor();
}

}  // namespace vigil
