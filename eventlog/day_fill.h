#pragma once
// Fills the rows of a one-day event list: every event of the day in time order, decoded
// as a report (no live actions), a batch at a time so that a long day does not hold up
// the window that shows it.
#include "eventlog/event_decoder.h"
#include "eventlog/event_reader.h"
#include "eventlog/live_tail.h"

#include <cstddef>

namespace vigil {

class DayEventFill {
 public:
  DayEventFill(CEventDecoder& decoder, EventRecord& buffer, int dbMode, ZOdbcConnection& conn,
               const LiveTailDay& day);

  // Decodes up to `records` more events; false once the day has been read to its end.
  bool Step(size_t records);
  // Where the live tail resumes once the fill has ended: in file mode the number of the
  // first record not yet complete in the day file, in SQL mode the highest "REC_INDEX"
  // read.
  uint64_t Cursor() const { return m_reader.GetCursor(); }

 private:
  CEventDecoder& m_decoder;
  EventRecord& m_buffer;
  ZOdbcConnection& m_conn;
  CEventReader m_reader;
  bool m_ended = false;
};

// The whole day at once; returns the cursor.
uint64_t FillDayEvents(CEventDecoder& decoder, EventRecord& buffer, int dbMode,
                       ZOdbcConnection& conn, const LiveTailDay& day);

}  // namespace vigil
