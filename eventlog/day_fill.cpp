#include "eventlog/day_fill.h"

#include "eventlog/event_reader.h"

namespace vigil {

uint64_t FillDayEvents(CEventDecoder& decoder, EventRecord& buffer, int dbMode,
                       ZOdbcConnection& conn, const LiveTailDay& day) {
  CEventReader reader(dbMode, buffer, day.year, day.month, day.day, 0, 0, day.year, day.month,
                      day.day, 23, 59);
  while (reader.ReadNext(conn) == 1) {
    const uint64_t recIndex = GetRecordIndex(buffer);
    decoder.DecodeEvent(recIndex, recIndex, false);
  }
  return reader.GetCursor();
}

}  // namespace vigil
