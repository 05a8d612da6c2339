// The golden day decoded from a day file.
#include "event_test_data.h"
#include "golden_events.h"
#include "golden_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

TEST(GoldenDay, DayFileDecodesToTheExpectedRows) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  WriteNamesFile(dir.Path());
  std::string day;
  for (const GoldenEvent& e : GoldenEvents())
    day.append(reinterpret_cast<const char*>(&e.record), sizeof e.record);
  WriteFileBytes(dir.File("20260307.msg"), day);

  ZOdbcConnection unused;
  const EventRowTable rows = DecodeGoldenDay(0, unused, dir.Path());
  ExpectGoldenRows(rows, RequireEnv("VIGIL_SOURCE_DIR") + "/tests/eventlog/golden/day_20260307.tsv",
                   "file");
}

}  // namespace
}  // namespace vigil::test
