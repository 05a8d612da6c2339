/*
 * Reads one record of the given day through a new reader set to the caller's cursor, so that
 * cursor is the only position kept between steps. When nothing is read, the cursor stays as it
 * was.
 */
#include "eventlog/live_tail.h"

#include "eventlog/event_reader.h"
#include "eventlog/log_image.h"

namespace vigil {

bool LiveTailStep(int dbMode, ZOdbcConnection& conn, EventRecord& buffer, const LiveTailDay& day,
                  uint64_t& cursor, const LiveDecodeFn& decode) {
  CEventReader reader(dbMode, buffer, day.year, day.month, day.day, 0, 0, day.year, day.month,
                      day.day, 23, 59);
  reader.SetIndexOrder(true);
  reader.SetCursor(cursor);
  if (reader.ReadNext(conn) != 1) return false;
  // The decoder may change this byte in the shared buffer, so it is noted before the decode for
  // the comparison below.
  const uint8_t kept = buffer.LOG_IMAGE;
  const uint64_t recIndex = GetRecordIndex(buffer);
  decode(recIndex);
  cursor = reader.GetCursor();
  if (buffer.LOG_IMAGE != kept)
    UpdateLogImage(dbMode, DayFilePath(reader.EventFolder(), day.year, day.month, day.day), conn,
                   recIndex, buffer.LOG_IMAGE);
  return true;
}

}  // namespace vigil
