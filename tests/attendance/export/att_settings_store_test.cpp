// The parameters as the dialog keeps them in the profile: its defaults, a save read
// back, and the rules a save applies.
#include "attendance/export/att_settings_store.h"

#include "platform/profile.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

// Gives each test a profile of its own in a temporary directory, so that a test starts without
// stored keys and leaves the user's profile alone.
class AttSettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { test::UseTestProfile(dir); }
  test::TempDir dir;
};

TEST_F(AttSettingsStore, DefaultsOfAnEmptyProfile) {
  const AttParameters p = LoadAttParameters(AppProfile());
  const AttendanceSettings& s = p.settings;
  EXPECT_EQ(s.itemSpace, 1);
  // F1, F2, F1#, F2#, F3, F4, F3#, F4#: DUTYON, DUTYOFF, BREAK_OUT, BREAK_IN, OVT_ON,
  // OVT_OFF, DAY_OUT, DAY_RTN hold 1 to 8.
  const int labelOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  // labelOrder maps the label's number to its place in the array: the third label, BREAK_OUT, is
  // element 4 and holds "3", while OVT_ON is element 2 and holds "5".
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.punchSymbols[labelOrder[i]], wxString::Format("%d", i + 1)) << i;
  EXPECT_EQ(s.weekTable, "7123456");
  EXPECT_EQ(s.fileName, "ADEF.TXT");
  EXPECT_EQ(s.symbol, "\"");
  const int order[10] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.recordOrder[i], order[i]);
  // Year, month and day are folded into one number, so 31 January 2000 reads 20000131 and a single
  // check covers the three fields.
  EXPECT_EQ(s.yearEnd * 10000 + s.monthEnd * 100 + s.dayEnd, 20000131);
  EXPECT_EQ(s.lunchStart[0], 360);
  EXPECT_EQ(s.lunchStop[5], 1410);
}

// The dialog's default is the one it shows when the key is absent: a text stored empty
// is shown empty, and saved so again.
TEST_F(AttSettingsStore, ATextStoredEmptyIsShownEmpty) {
  Profile& profile = AppProfile();
  for (const char* key : {"ATT_DUTYON", "ATT_BREAK_IN", "ATT_DAY_RTN", "ATT_WEEKTBL", "ATT_SYMBOL", "AttFileName"})
    profile.WriteProfileString("Settings", key, wxString());
  AttParameters p = LoadAttParameters(profile);
  const AttendanceSettings& s = p.settings;
  EXPECT_EQ(s.punchSymbols[0], "");  // ATT_DUTYON
  // This key was not written, so its default still applies beside the empty ones; the choice is
  // made key by key.
  EXPECT_EQ(s.punchSymbols[1], "2");  // ATT_DUTYOFF, absent
  EXPECT_EQ(s.punchSymbols[5], "");  // ATT_BREAK_IN
  EXPECT_EQ(s.punchSymbols[7], "");  // ATT_DAY_RTN
  EXPECT_EQ(s.weekTable, "");
  EXPECT_EQ(s.symbol, "");
  EXPECT_EQ(s.fileName, "");
  ASSERT_TRUE(SaveAttParameters(profile, p));
  EXPECT_TRUE(profile.HasEntry("Settings", "ATT_WEEKTBL"));
  // The fallback "x" would come back if the save had dropped the key, so "" proves that the empty
  // text itself is stored.
  EXPECT_EQ(profile.GetProfileString("Settings", "ATT_WEEKTBL", "x"), "");
}

TEST_F(AttSettingsStore, SavedParametersReadBack) {
  AttParameters p = LoadAttParameters(AppProfile());
  AttendanceSettings& s = p.settings;
  // These values differ from the ones checked after the reload below, field by field, only if the
  // save or the load loses them.
  s.yymmdd = 17, s.hhmm = 3, s.wgFormat = 2, s.ansiUtf8 = 2, s.gregorian = 1;
  s.punchSymbols[4] = "LO";
  s.userStr[2] = wxString::FromUTF8("自定");
  s.fileHead = "TA";
  s.recordOrder[7] = 27;
  s.checkReader = 1;
  s.selReader[3] = 7, s.selHdgCtl[3] = 2, p.doorIndex[3] = 5;
  s.lunchStart[2] = 1000;
  s.selDepartment = 420;
  ASSERT_TRUE(SaveAttParameters(AppProfile(), p));
  // Opening the profile again makes the following load depend on what reached the file and not on
  // values still held in memory.
  OpenAppProfile(AppProfile().Path());  // read from the file again
  const AttParameters back = LoadAttParameters(AppProfile());
  EXPECT_EQ(back.settings.yymmdd, 17);
  EXPECT_EQ(back.settings.hhmm, 3);
  EXPECT_EQ(back.settings.wgFormat, 2);
  EXPECT_EQ(back.settings.ansiUtf8, 2);
  EXPECT_EQ(back.settings.gregorian, 1);
  EXPECT_EQ(back.settings.punchSymbols[4], "LO");
  EXPECT_EQ(back.settings.userStr[2], wxString::FromUTF8("自定"));
  EXPECT_EQ(back.settings.fileHead, "TA");
  EXPECT_EQ(back.settings.recordOrder[7], 27);
  EXPECT_EQ(back.settings.selReader[3], 7);
  EXPECT_EQ(back.settings.selHdgCtl[3], 2);
  EXPECT_EQ(back.doorIndex[3], 5);
  EXPECT_EQ(back.settings.lunchStart[2], 1000);
  EXPECT_EQ(back.settings.selDepartment, 420);
  // Never set in this test: the save writes the default 1 too. The fallback -1 would show a
  // missing key.
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "ATT_ITEM_SPACE", -1), 1);
}

// The end is raised field by field and not replaced by the start. With the start 2024-05-10, the
// end 2023-12-31 just gets the year 2024, as December is then late enough; 2024-04-20 gets month 5
// and keeps its day 20; 2024-05-02 gets day 10.
TEST(AttParameterRules, PeriodEndNeverBeforeItsStart) {
  const struct {
    int start[3], end[3], saved[3];
  } cases[] = {
      {{2024, 5, 10}, {2023, 12, 31}, {2024, 12, 31}},
      {{2024, 5, 10}, {2024, 5, 2}, {2024, 5, 10}},
      {{2024, 5, 10}, {2024, 4, 20}, {2024, 5, 20}},
      {{2024, 5, 10}, {2024, 6, 1}, {2024, 6, 1}},
      {{2024, 5, 10}, {2025, 1, 1}, {2025, 1, 1}},
      // A raised month keeps the end's day, cut to that month's last day.
      {{2024, 4, 10}, {2024, 3, 31}, {2024, 4, 30}},
      {{2025, 1, 10}, {2024, 2, 29}, {2025, 2, 28}},
      {{2024, 2, 10}, {2023, 1, 31}, {2024, 2, 29}},
      {{2024, 6, 30}, {2024, 5, 31}, {2024, 6, 30}},
  };
  for (const auto& c : cases) {
    AttParameters p;
    AttendanceSettings& s = p.settings;
    s.yearStr = c.start[0], s.monthStr = c.start[1], s.dayStr = c.start[2];
    s.yearEnd = c.end[0], s.monthEnd = c.end[1], s.dayEnd = c.end[2];
    ApplyAttParameterRules(p);
    // Compares each date as one number, year * 10000 + month * 100 + day.
    EXPECT_EQ(s.yearEnd * 10000 + s.monthEnd * 100 + s.dayEnd, c.saved[0] * 10000 + c.saved[1] * 100 + c.saved[2])
        << c.end[0] << "-" << c.end[1] << "-" << c.end[2];
  }
}

TEST(AttParameterRules, ExclusiveChoicesAndSegmentField) {
  AttParameters p;
  AttendanceSettings& s = p.settings;
  // Both pairs exclude each other and start with both sides set, so the rules have to pick:
  // immediate export wins over the timed one, and the YYYYMM file name over the fixed one.
  s.checkImmText = 1, s.checkAutoText = 1;
  s.checkFileYYYYMM = 1, s.fixFileName = 1;
  // Field kind 21 in the record order switches checkZoneRange on, even from the last of the ten
  // places.
  s.recordOrder[9] = 21;
  ApplyAttParameterRules(p);
  EXPECT_EQ(s.checkAutoText, 0);
  EXPECT_EQ(s.checkImmText, 1);
  EXPECT_EQ(s.fixFileName, 0);
  EXPECT_EQ(s.checkFileYYYYMM, 1);
  EXPECT_EQ(s.checkZoneRange, 1);
  // With kind 21 gone, the same rules clear the flag again: it follows from the record order and
  // is not a lasting choice.
  s.recordOrder[9] = 6;
  ApplyAttParameterRules(p);
  EXPECT_EQ(s.checkZoneRange, 0);
}

}  // namespace
}  // namespace vigil
