// The monthly shifts outside the record store: the pages of ten days, the
// "MonthDuty%02d.txt" text form (read back line by line) and the binary copy.
#include "attendance/monthduty/month_duty_pages.h"
#include "attendance/monthduty/monthly_duty_files.h"
#include "attendance/worktime/duty_time_fields.h"
#include "file_size_limit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Pages step by seven days but are pulled back so that ten days still fit: in a 30-day month 14 +
// 7 = 21 would run past the end, so the last page starts at 20 and covers indexes 20 to 29. First
// days are zero-based throughout.
TEST(MonthDutyPages, TenDaysMovedBySevenEndingOnTheLastDay) {
  const struct {
    int monthLength;
    std::vector<int> firstDays;  // pages reached by ">>" from day 1
  } cases[] = {{31, {0, 7, 14, 21}}, {30, {0, 7, 14, 20}}, {29, {0, 7, 14, 19}}, {28, {0, 7, 14, 18}}};
  for (const auto& c : cases) {
    std::vector<int> reached{0};
    // The loop ends when IsLastPage accepts the start just reached, so the step and the last-page
    // test must agree on the clamped start, or the walk would not stop.
    for (int first = 0; !IsLastPage(first, c.monthLength);) reached.push_back(first = NextPageFirstDay(first, c.monthLength));
    EXPECT_EQ(c.firstDays, reached) << c.monthLength;
    const int last = reached.back();
    // A further step from the last page stays where it is.
    EXPECT_EQ(last, NextPageFirstDay(last, c.monthLength));
    EXPECT_EQ(c.monthLength, last + kDaysPerPage);
  }
  EXPECT_EQ(14, PreviousPageFirstDay(21));
  // Stepping back also moves by seven and stops at zero, so 6 gives 0 rather than -1.
  EXPECT_EQ(0, PreviousPageFirstDay(6));
  EXPECT_EQ(0, PreviousPageFirstDay(0));
}

// Gives the duties and days differing times, so a swapped row, day or column shows up in the
// comparisons. The largest value, for duty 49 on its last day, is 49 * 31 + 30 + 2000 = 3549
// minutes, or 59:09, which still fits the two-digit hours of the text form.
void FillTable(MonthlyDutyTable& table, DutyNames& names) {
  for (int n = 0; n < kDutyCount; ++n) {
    table[n].flexible = kFlexOffsets[n % kFlexOffsetCount];
    for (int d = 0; d < kMonthlyDutyDays; ++d) {
      const int base = n * 31 + d;
      table[n].day[d] = {uint16_t(base), uint16_t(base + 100), uint16_t(base + 200), uint16_t(base + 300),
                         uint16_t(base + 2000)};
    }
    SetShiftName(names, n, wxString::Format("Shift %d", n));
  }
}

TEST(MonthDutyText, SixteenHundredLinesThatReadBackAsTheTable) {
  MonthlyDutyTable table{};
  DutyNames names{};
  FillTable(table, names);
  SetShiftName(names, 0, "Morning");
  table[0].flexible = 0;
  // Times are minutes of the day, so 17 * 60 + 30 = 1050 has to print as 17:30. These known values
  // allow the literal line checks below.
  table[0].day[4] = {8 * 60, 12 * 60, 13 * 60, 17 * 60, 17 * 60 + 30};
  SetShiftName(names, 7, wxString::FromUTF8("夜班"));
  TempDir dir;
  TextFormError error;
  ASSERT_TRUE(ExportMonthDutyText(table, names, wxString::FromUTF8(dir.File("MonthDuty02.txt")), error))
      << error.Describe();
  const std::string text = ReadFileBytes(dir.File("MonthDuty02.txt"));
  std::vector<std::string> lines;
  size_t start = 0;
  // Adding two skips the CR LF pair. The size check after the loop then proves that the last line
  // is terminated too and that nothing follows it.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(text.size(), start);
  ASSERT_EQ(1600u, lines.size());
  EXPECT_EQ("Number(00):Morning  Offset:00:00", lines[0]);
  EXPECT_EQ("05 = 08:00 - 12:00 - 13:00 - 17:00 [17:30]", lines[5]);
  EXPECT_EQ("Number(07):\xE5\xA4\x9C\xE7\x8F\xAD  Offset:02:00", lines[7 * 32]);

  MonthlyDutyTable back{};
  for (int n = 0; n < kDutyCount; ++n) {
    const std::string& head = lines[size_t(n) * 32];
    // The name is matched as a whole prefix instead of being scanned, because names such as "Shift
    // 1" contain spaces.
    const std::string prefix = wxString::Format("Number(%02d):", n).ToStdString() +
                               ShiftName(names, n).utf8_string() + "  Offset:";
    ASSERT_EQ(0u, head.find(prefix)) << head;
    int flexHour = 0, flexMinute = 0, end = 0;
    // The %n conversion is not counted in the result, hence 2. It records where scanning stopped,
    // so trailing text after the offset is caught by the length check.
    ASSERT_EQ(2, std::sscanf(head.c_str() + prefix.size(), "%2d:%2d%n", &flexHour, &flexMinute, &end));
    EXPECT_EQ(head.size(), prefix.size() + size_t(end));
    back[n].flexible = uint16_t(flexHour * 60 + flexMinute);
    for (int d = 0; d < kMonthlyDutyDays; ++d) {
      const std::string& line = lines[size_t(n) * 32 + 1 + size_t(d)];
      int day = 0, t[10];
      ASSERT_EQ(11, std::sscanf(line.c_str(), "%2d = %2d:%2d - %2d:%2d - %2d:%2d - %2d:%2d [%2d:%2d]%n", &day, &t[0],
                                &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &end))
          << line;
      EXPECT_EQ(line.size(), size_t(end)) << line;
      EXPECT_EQ(d + 1, day);
      back[n].day[d] = {uint16_t(t[0] * 60 + t[1]), uint16_t(t[2] * 60 + t[3]), uint16_t(t[4] * 60 + t[5]),
                        uint16_t(t[6] * 60 + t[7]), uint16_t(t[8] * 60 + t[9])};
    }
  }
  // Comparing raw bytes covers the offsets and all five times of each day at once.
  EXPECT_EQ(0, std::memcmp(table, back, sizeof table));
}

TEST(MonthDutyDatabase, TheMonthGoesIntoTheExtensionBesideTheNames) {
  MonthlyDutyTable table{};
  DutyNames names{};
  FillTable(table, names);
  TempDir dir;
  TextFormError error;
  ASSERT_TRUE(SaveMonthlyDutyDatabase(table, names, wxString::FromUTF8(dir.File("Plant.wrk03")), 3, error));
  const std::string month = ReadFileBytes(dir.File("Plant.wrk03"));
  // Fifty duties of 312 bytes: a two-byte offset and 31 days of five two-byte times.
  ASSERT_EQ(15600u, month.size());
  EXPECT_EQ(0, std::memcmp(month.data(), table, month.size()));
  const std::string nameBytes = ReadFileBytes(dir.File("Plant.wrkName"));
  ASSERT_EQ(3200u, nameBytes.size());
  EXPECT_EQ(0, std::memcmp(nameBytes.data(), names, nameBytes.size()));
  // A name typed without the extension gets it.
  ASSERT_TRUE(SaveMonthlyDutyDatabase(table, names, wxString::FromUTF8(dir.File("Other")), 11, error));
  EXPECT_EQ(15600u, ReadFileBytes(dir.File("Other.wrk11")).size());

  EXPECT_FALSE(SaveMonthlyDutyDatabase(table, names, wxString::FromUTF8(dir.File("no/Plant.wrk03")), 3, error));
  EXPECT_NE(wxNOT_FOUND, error.Describe().Find("Plant.wrk03"));

  // A save that fails part-way (a disk that fills up) leaves the tables that were there.
  const std::string before = ReadFileBytes(dir.File("Plant.wrk03"));
  {
    // The limit of 1000 bytes is below the size of either file, so the save cannot complete. The
    // block confines it to this one call.
    const test::FileSizeLimit full(1000);
    ASSERT_TRUE(full.IsSet());
    EXPECT_FALSE(SaveMonthlyDutyDatabase(table, names, wxString::FromUTF8(dir.File("Plant.wrk03")), 3, error));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("Plant.wrk03")), before);
}

}  // namespace
}  // namespace vigil
