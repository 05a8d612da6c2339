// The printed list's page arithmetic and the header's clock forms.
#include "eventlog/report/print_layout.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

// Checks the lines per page, the pages a row count needs, and one fixed time under several header
// settings.
TEST(PrintLayout, PagesOfTheRows) {
  // 2870 / 239 gives 12 whole lines; the result is two fewer.
  EXPECT_EQ(PrintLinesPerPage(2870, 239), 10);
  // A zero line height still gives one line.
  EXPECT_EQ(PrintLinesPerPage(100, 0), 1);
  EXPECT_EQ(PrintPageCount(0, 10), 0);
  EXPECT_EQ(PrintPageCount(19, 10), 2);
  EXPECT_EQ(PrintPageCount(20, 10), 2);
  EXPECT_EQ(PrintPageCount(21, 10), 3);
}

TEST(PrintLayout, HeaderClockForms) {
  // Day and month differ, so swapped fields show; with gregorian set the year is 2024 - 1911 =
  // 113.
  const wxDateTime now(5, wxDateTime::Mar, 2024, 7, 8, 9);
  struct Case {
    int gregorian, yymmdd, hhmm;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "24/03/05   07:08"},   {1, 0, 1, "113/03/05   07:08:09"},
      {0, 1, 4, "03/05/24   07,08,09"}, {0, 2, 3, "05/03/24   07:08:09"},
      {0, 4, 2, "03/05/2024   07:08"}, {0, 5, 0, "05/03/2024   07:08"},
      {0, 6, 0, "24/03/05  07:08"},    {0, 3, 0, "2024/03/05  07:08"},
  };
  for (const Case& c : cases) {
    PrintHeaderSettings s;
    s.gregorian = c.gregorian;
    s.yymmdd = c.yymmdd;
    s.hhmm = c.hhmm;
    EXPECT_EQ(PrintHeaderClock(s, now), c.text) << c.yymmdd;
  }
}

}  // namespace
}  // namespace vigil::test
