// The day file next to another, across month and year ends.
#include "eventlog/report/day_navigation.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

TEST(NeighbourDayPath, MovesTheDateOfTheNameKeepingFolderAndExtension) {
  struct Case {
    const char* path;
    int step;
    const char* expected;
  };
  const Case cases[] = {
      {"/ev/20240301.msg", -1, "/ev/20240229.msg"},
      {"/ev/20230301.msg", -1, "/ev/20230228.msg"},
      {"/ev/20241231.dut", 1, "/ev/20250101.dut"},
      {"/ev/20240315.msg", 1, "/ev/20240316.msg"},
      {"/ev/report.msg", 1, ""},
      {"/ev/20241341.msg", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NeighbourDayPath(c.path, c.step), c.expected) << c.path;
}

}  // namespace
}  // namespace vigil::test
