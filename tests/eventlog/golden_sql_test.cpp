// The golden day decoded from "Eventlog" rows.
#include "event_test_data.h"
#include "eventlog_table.h"
#include "golden_events.h"
#include "golden_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

// Stores the storable golden events as Eventlog rows and decodes them in SQL mode against the same
// expected file, taking the lines marked "sql" or "*".
TEST(GoldenDay, EventlogRowsDecodeToTheExpectedRows) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  WriteNamesFile(dir.Path());
  ScratchDatabase db("_golden");
  CreateEventlogTable(db, ByteColumns::Binary);
  const std::vector<GoldenEvent> events = GoldenEvents();
  // n is passed on as REC_INDEX, so a skipped event leaves a gap instead of renumbering the rest.
  for (size_t n = 0; n < events.size(); ++n)
    if (events[n].storableInSql) InsertEventlogRow(db, ByteColumns::Binary, events[n].record, n);

  const EventRowTable rows = DecodeGoldenDay(1, db.Conn(), dir.Path());
  ExpectGoldenRows(rows, RequireEnv("VIGIL_SOURCE_DIR") + "/tests/eventlog/golden/day_20260307.tsv",
                   "sql");
}

}  // namespace
}  // namespace vigil::test
