// The holiday table and list, the "Holiday.txt" listing, the ".hol" copy and the
// attendance day files made for attendance holidays.
#include "access/holiday/holiday_files.h"
#include "access/holiday/holiday_table.h"
#include "eventlog/report/duty_day_record.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vigil::test {
namespace {

// The length is passed explicitly because a list contains zero bytes, at which a plain C string
// would end.
std::string ListBytes(const HolidayList& list) {
  return std::string(reinterpret_cast<const char*>(list), kHolidayListBytes);
}

TEST(HolidayTableList, PairsInMonthAndDayOrderAndNoMoreThan120) {
  HolidayTable table{};
  // The later date is set first, so the order expected below must come from the walk through the
  // table.
  table[1][27] = true;  // 28 February
  table[0][0] = true;   // 1 January
  // The list starts with unset bytes, so the zero expected at list[4] has to be written by
  // BuildHolidayList.
  HolidayList list;
  EXPECT_EQ(2, BuildHolidayList(table, list));
  EXPECT_EQ(1, list[0]);
  EXPECT_EQ(1, list[1]);
  EXPECT_EQ(2, list[2]);
  EXPECT_EQ(28, list[3]);
  EXPECT_EQ(0, list[4]);
  EXPECT_EQ(table, HolidayTableOfList(list));

  HolidayTable full{};
  // All 31 flags of a month are set, even for February, because the table does not know month
  // lengths; the flags past the 120th find no room and are left out.
  for (auto& month : full) month.fill(true);
  EXPECT_EQ(120, BuildHolidayList(full, list));
  EXPECT_EQ(4, list[2 * 119]);  // the 120th flag: 27 April (31 + 31 + 31 + 27)
  EXPECT_EQ(27, list[2 * 119 + 1]);
}

TEST(HolidayTableList, PairsOutsideTheCalendarAreSkipped) {
  HolidayList list{};
  // Pairs with a month outside 1 to 12 or a day outside 1 to 31 are passed over without ending the
  // read, so 31 December in last place is still found. The text listing differs: there a zero ends
  // the list.
  const uint8_t pairs[][2] = {{0, 5}, {13, 1}, {3, 0}, {3, 32}, {255, 255}, {12, 31}};
  for (size_t k = 0; k < std::size(pairs); ++k) std::memcpy(list + 2 * k, pairs[k], 2);
  HolidayTable expected{};
  expected[11][30] = true;
  EXPECT_EQ(expected, HolidayTableOfList(list));
}

class HolidayFiles : public ::testing::Test {
 protected:
  wxString Path(const std::string& name) { return wxString::FromUTF8(m_tmp.File(name)); }
  TempDir m_tmp;
};

// The first pair whose month or day is 0 ends the listing, whichever of the two it is;
// a full list of 120 pairs is listed whole.
TEST_F(HolidayFiles, TextListsPairsUpToTheFirstPairWithAZero) {
  const struct {
    const char* what;
    std::vector<uint8_t> pairs;
    const char* text;
  } cases[] = {
      {"ended by 0,0", {1, 1, 2, 28, 0, 0, 5, 5}, "01-01\r\n02-28\r\n"},
      {"ended by a day of 0", {1, 1, 5, 0, 5, 5}, "01-01\r\n"},
      {"ended by a month of 0", {12, 31, 0, 5, 5, 5}, "12-31\r\n"},
      {"empty list", {0, 0, 1, 1}, ""},
      {"first and last days of the year", {1, 1, 12, 31}, "01-01\r\n12-31\r\n"},
  };
  for (const auto& c : cases) {
    // Zeroing the list first supplies the end for cases that give no zero pair of their own.
    HolidayList list{};
    std::copy(c.pairs.begin(), c.pairs.end(), list);
    TextFormError error;
    ASSERT_TRUE(ExportHolidayText(list, Path("Holiday.txt"), error)) << error.Describe();
    EXPECT_EQ(c.text, ReadFileBytes(m_tmp.File("Holiday.txt"))) << c.what;
  }

  HolidayList full;
  // Months of 28 days keep all pairs free of zeros, so the listing must stop by the count of 120.
  // The last, k = 119, gives month 1 + 119 / 28 = 5 and day 1 + 119 % 28 = 8.
  for (int k = 0; k < 120; ++k) full[2 * k] = uint8_t(1 + k / 28), full[2 * k + 1] = uint8_t(1 + k % 28);
  TextFormError error;
  ASSERT_TRUE(ExportHolidayText(full, Path("Holiday.txt"), error)) << error.Describe();
  const std::string text = ReadFileBytes(m_tmp.File("Holiday.txt"));
  // A line takes seven bytes: five for the date, two for the line end.
  EXPECT_EQ(120u * 7, text.size());
  EXPECT_EQ("05-08\r\n", text.substr(119 * 7));

  HolidayList list{1, 1};
  // The folder "missing" was never made, so the file cannot be created and the error must name its
  // path.
  EXPECT_FALSE(ExportHolidayText(list, Path("missing/Holiday.txt"), error));
  EXPECT_NE(wxNOT_FOUND, error.Describe().Find("missing/Holiday.txt"));
}

TEST_F(HolidayFiles, DatabaseCopyHoldsTheListBytes) {
  HolidayList list{12, 25, 12, 26};
  TextFormError error;
  ASSERT_TRUE(SaveHolidayDatabase(list, Path("Copy.hol"), error)) << error.Describe();
  EXPECT_EQ(ListBytes(list), ReadFileBytes(m_tmp.File("Copy.hol")));
}

TEST_F(HolidayFiles, DayFilesAreCreatedOnlyWhereMissing) {
  const std::string folder = m_tmp.File("server") + "/";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  // This file stands for a date in the list and must keep its content; the one for 10 October is
  // absent and must be made.
  WriteFileBytes(folder + "20260101.dut", "kept");
  HolidayList list{1, 1, 10, 10};
  TextFormError error;
  ASSERT_TRUE(EnsureHolidayDutyFiles(list, 2026, wxString::FromUTF8(folder), 3, error)) << error.Describe();
  EXPECT_EQ("kept", ReadFileBytes(folder + "20260101.dut"));
  const std::string created = ReadFileBytes(folder + "20261010.dut");
  ASSERT_EQ(3 * sizeof(DutyDayRecord), created.size());
  const DutyDayRecord fresh = NewDutyDayRecord();
  for (int u = 0; u < 3; ++u) EXPECT_EQ(0, std::memcmp(&fresh, created.data() + 48 * u, 48));
  // Fixed offsets are checked besides the comparison with NewDutyDayRecord, so a change to a new
  // record's bytes at these places is noticed even if both sides change together.
  EXPECT_EQ("\xFF\xFF\xFF\xFF", created.substr(12, 4));
  EXPECT_EQ("\x09\x80", created.substr(24, 2));
}

TEST_F(HolidayFiles, DayFileThatCannotBeCreatedIsNamed) {
  HolidayList list{1, 1, 3, 3};
  TextFormError error;
  // The path keeps its final slash because the day file name is joined to it directly; the first
  // date already fails and is the one named.
  EXPECT_FALSE(EnsureHolidayDutyFiles(list, 2026, Path("nowhere/"), 1, error));
  EXPECT_NE(wxNOT_FOUND, error.Describe().Find("nowhere/20260101.dut"));
}

}  // namespace
}  // namespace vigil::test
