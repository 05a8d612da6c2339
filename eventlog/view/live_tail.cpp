#include "eventlog/view/live_tail.h"

#include "eventlog/reader/event_reader.h"
#include "eventlog/view/log_image.h"

namespace vigil {

size_t LiveTailDrain(int dbMode, ZOdbcConnection& conn, EventRecord& buffer,
                     const LiveTailDay& day, uint64_t& cursor, const LiveDecodeFn& decode,
                     const LiveTailBudget& budget) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // One reader for the whole call: in SQL mode one listing of the new indexes serves
  // every record of a burst.
  CEventReader reader(dbMode, buffer, day.year, day.month, day.day, 0, 0, day.year, day.month,
                      day.day, 23, 59);
  reader.SetIndexOrder(true);
  reader.SetCursor(cursor);
  const wxString dayFile = DayFilePath(reader.EventFolder(), day.year, day.month, day.day);
  size_t decoded = 0;
  while (decoded < budget.records) {
    if (decoded > 0 && Clock::now() - start >= budget.work) break;
    if (reader.ReadNext(conn) != 1) break;
    const uint8_t kept = buffer.LOG_IMAGE;
    const uint64_t recIndex = GetRecordIndex(buffer);
    decode(recIndex);
    cursor = reader.GetCursor();
    ++decoded;
    if (buffer.LOG_IMAGE != kept) UpdateLogImage(dbMode, dayFile, conn, recIndex, buffer.LOG_IMAGE);
  }
  return decoded;
}

}  // namespace vigil
