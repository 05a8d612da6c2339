// The golden day decoded from a day file.
#include "event_test_data.h"
#include "golden_events.h"
#include "golden_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

// Profile, names file and day file must all be in the folder before decoding starts.
TEST(GoldenDay, DayFileDecodesToTheExpectedRows) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  WriteNamesFile(dir.Path());
  WriteGoldenDayFile(dir.Path());

  // Never connected: mode 0 takes its records from the day file, but the signature asks for a
  // connection.
  ZOdbcConnection unused;
  const EventRowTable rows = DecodeGoldenDay(0, unused, dir.Path());
  ExpectGoldenRows(rows, RequireEnv("VIGIL_SOURCE_DIR") + "/tests/eventlog/golden/day_20260307.tsv",
                   "file");
}

}  // namespace
}  // namespace vigil::test
