// What a report reads of the report options besides the row filters: each key with the
// default the options dialog shows for it, so that a report of a fresh installation
// covers what the dialog offers (the statistics count categories 0 to 14).
#include "eventlog/report/report_range.h"
#include "eventlog/report/view_sel_values.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

bool SameDate(const ReportDate& a, const ViewSelDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

TEST(ReportRange, KeysTheProfileLacksTakeTheDialogsDefaults) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("test.conf")));
  const ReportRange range = LoadReportRange(profile);
  const ViewSelValues dialog = LoadViewSelValues(profile);
  EXPECT_EQ(range.dwSumRep, 0xFFFFu);
  EXPECT_EQ(range.dwSumRep, uint32_t(LeaveTypeMask(dialog.leaveTypes)));
  EXPECT_TRUE(SameDate(range.start, ViewSelDate{2000, 1, 1}));
  EXPECT_TRUE(SameDate(range.start, dialog.start));
  EXPECT_TRUE(SameDate(range.end, dialog.end));
  EXPECT_EQ(range.MonRepNull, 0);
  EXPECT_EQ(range.MonRepShowDaily, 1);
  EXPECT_EQ(range.MonRepShowSalary, 1);
  EXPECT_EQ(range.MonRepShowInsurance, 1);
}

TEST(ReportRange, StoredKeysAreTakenAndTheEndNeverLiesBeforeTheStart) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("test.conf")));
  // No category, categories 0 to 3, all thirty.
  for (const uint32_t mask : {0u, 0x1Eu, 0x7FFFFFFEu}) {
    profile.WriteProfileInt("Settings", "dwSumRep", int(mask));
    EXPECT_EQ(LoadReportRange(profile).dwSumRep, mask);
  }
  for (const auto& [key, value] : {std::pair{"YearStr", 2024}, {"MonthStr", 5}, {"DayStr", 10}, {"YearEnd", 2024},
                                   {"MonthEnd", 5}, {"DayEnd", 2}})
    profile.WriteProfileInt("Settings", key, value);
  const ReportRange range = LoadReportRange(profile);
  EXPECT_TRUE(SameDate(range.start, ViewSelDate{2024, 5, 10}));
  EXPECT_TRUE(SameDate(range.end, ViewSelDate{2024, 5, 10}));
}

TEST(ReportRange, SavedRangeOverwritesWhatAnotherWindowStoredSince) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("test.conf")));
  const std::pair<const char*, int> window[] = {
      {"YearStr", 2024}, {"MonthStr", 5}, {"DayStr", 10}, {"YearEnd", 2024}, {"MonthEnd", 6},
      {"DayEnd", 2}, {"SearchDir", 1}, {"SearchAntiErr", 1}, {"SearchZoneErr", 1},
      {"SearchGroupErr", 1}, {"dwSumRep", 0x1E}, {"MonRepNull", 1}};
  for (const auto& [key, value] : window) profile.WriteProfileInt("Settings", key, value);
  const ReportRange range = LoadReportRange(profile);
  // Another window stores its own options meanwhile.
  for (const auto& [key, value] : window) profile.WriteProfileInt("Settings", key, value == 1 ? 0 : 7);
  ASSERT_TRUE(SaveReportRange(profile, range));
  for (const auto& [key, value] : window) {
    SCOPED_TRACE(key);
    EXPECT_EQ(profile.GetProfileInt("Settings", key, -1), value);
  }
}

}  // namespace
}  // namespace vigil::test
