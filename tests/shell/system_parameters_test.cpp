// The operating modes written to the profile and read back by their own readers: the
// alarm and idle switches of the start-up, the idle logout of the event lists, the
// attendance rules; the ranges the dialog refuses; and the leave types and insurance
// rates as the dialog keeps them.
#include "eventlog/view/idle_logout.h"
#include "eventlog/report/attendance_rules.h"
#include "shell/settings/leave_pages.h"
#include "shell/shell_globals.h"
#include "shell/settings/system_parameters.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vigil {
namespace {

class SystemParameterProfile : public test::ShellFolders {};

TEST_F(SystemParameterProfile, UnsetKeysTakeTheirDefaultsAndSwitchesComeFromTheProgram) {
  SystemParameters switches;
  switches.abaNum = 1;
  switches.autoPopup = 0;
  switches.hugeDoorGroupMode = 1;
  AppProfile().WriteProfileInt("Settings", "ABA_NUM", 0);  // not what is shown
  const SystemParameters shown = LoadSystemParameters(AppProfile(), switches);
  EXPECT_EQ(shown.abaNum, 1);
  EXPECT_EQ(shown.autoPopup, 0);
  EXPECT_EQ(shown.waitHiding, 30);
  EXPECT_EQ(shown.overtimeBase, 30);
  EXPECT_EQ(shown.monRepShowDaily, 1);
  EXPECT_EQ(shown.monRepShowSalary, 1);
  EXPECT_EQ(shown.monRepShowInsurance, 1);
  EXPECT_EQ(shown.alarmConfirm, 0);
  EXPECT_EQ(shown.mdbRecord, 0);
}

TEST_F(SystemParameterProfile, SavedValuesReachTheirReaders) {
  SystemParameters saved;
  saved.abaNum = 1;
  saved.errorConfirm = 1;
  saved.alarmConfirm = 1;
  saved.nodeDetail = 1;
  saved.autoHiding = 1;
  saved.waitHiding = 60;
  saved.autoPopup = 0;
  saved.hugeDoorGroupMode = 0;
  saved.dutyType = 1;
  saved.dutyTime = 1;
  saved.monRepShowDaily = 0;
  saved.monRepShowSalary = 0;
  saved.monRepShowInsurance = 0;
  saved.mdbRecord = 1;
  saved.overtimeBase = 15;
  saved.overTimeSec1 = 480;
  saved.overTimeSec1Sub = 30;
  saved.overTimeSec2 = 720;
  saved.overTimeSec2Sub = 60;
  ASSERT_TRUE(SaveSystemParameters(AppProfile(), saved));

  // Every key, as the profile holds it.
  const SystemParameters reread = LoadSystemParameters(AppProfile(), SystemParameters{});
  for (const SystemParameterKey& key : kSystemParameterKeys) {
    EXPECT_EQ(AppProfile().GetProfileInt("Settings", key.key, -1), saved.*key.member) << key.key;
    if (!key.fromSwitch) {
      EXPECT_EQ(reread.*key.member, saved.*key.member) << key.key;
    }
  }

  g_alarmConfirm = g_errorConfirm = g_autoHiding = 0;
  g_waitHiding = 30;
  g_autoLogoutTicks = 150;
  ApplySystemParameterSwitches(saved);
  EXPECT_EQ(g_abaNum, 1);
  EXPECT_EQ(g_autoPopup, 0);
  EXPECT_EQ(g_alarmConfirm, 1);
  EXPECT_EQ(g_errorConfirm, 1);
  EXPECT_EQ(g_autoHiding, 1);
  EXPECT_EQ(g_waitHiding, 60);
  EXPECT_EQ(g_autoLogoutTicks, 300);

  // The event lists' idle logout counts the new wait: 300 ticks of 200 ms.
  g_mainMinimized = 0;
  int ticks = 0;
  while (ticks < 1000 && !IdleTickEnd(false).minimise) ++ticks;
  EXPECT_EQ(ticks + 1, 300);
  g_autoHiding = 0;
  g_mainMinimized = 0;

  const AttendanceRules rules = LoadAttendanceRules(AppProfile());
  EXPECT_EQ(rules.dutyType, 1);
  EXPECT_EQ(rules.dutyTime, 1);
  EXPECT_EQ(rules.overtimeBase, 15);
  EXPECT_EQ(rules.overtimeSec1, 480);
  EXPECT_EQ(rules.overtimeSec1Sub, 30);
  EXPECT_EQ(rules.overtimeSec2, 720);
  EXPECT_EQ(rules.overtimeSec2Sub, 60);
}

TEST(SystemParameterRanges, ValuesOutsideTheirRangesAreRefused) {
  struct Case {
    int SystemParameters::*member;
    int value;
    const char* refusedKey;  // null: accepted
  };
  const Case cases[] = {
      {&SystemParameters::waitHiding, 4, "WaitHiding"},
      {&SystemParameters::waitHiding, 5, nullptr},
      {&SystemParameters::waitHiding, 1000, nullptr},
      {&SystemParameters::waitHiding, 1001, "WaitHiding"},
      {&SystemParameters::overtimeBase, 0, "OvertimeBase"},
      {&SystemParameters::overtimeBase, 120, nullptr},
      {&SystemParameters::overtimeBase, 121, "OvertimeBase"},
      {&SystemParameters::overTimeSec1, -1, "OverTimeSec1"},
      {&SystemParameters::overTimeSec2Sub, 1440, nullptr},
      {&SystemParameters::overTimeSec2Sub, 1441, "OverTimeSec2Sub"},
  };
  for (const Case& c : cases) {
    SystemParameters parameters;
    parameters.*c.member = c.value;
    const SystemParameterKey* refused = FirstOutOfRange(parameters);
    if (!c.refusedKey) {
      EXPECT_EQ(refused, nullptr) << c.value;
      continue;
    }
    ASSERT_NE(refused, nullptr) << c.refusedKey << " " << c.value;
    EXPECT_STREQ(refused->key, c.refusedKey);
  }
  SystemParameters tooShort;
  tooShort.waitHiding = 4;
  EXPECT_EQ(OutOfRangeMessage(*FirstOutOfRange(tooShort)),
            "Please enter an integer between 5 and 1000.");
}

TEST(LeavePages, NamesKeepSevenCharactersAndRowsTheirOwnSlots) {
  LeaveSettings settings;
  std::memset(&settings, 0, sizeof settings);
  StoreLeaveRow(settings, 2, 3, {"ABCDEFGHI", true, false, true});
  StoreLeaveRow(settings, 3, 6, {"Last", false, true, false});
  const LeaveRow back = LoadLeaveRow(settings, 2, 3);
  EXPECT_EQ(back.name, "ABCDEFG");
  EXPECT_TRUE(back.noFullAttendanceBonus);
  EXPECT_FALSE(back.deductedFromSalary);
  EXPECT_TRUE(back.shownInReport);
  // The slots sit at page x 7 + row of each array.
  EXPECT_EQ(settings.costsBonus[17], 1);
  EXPECT_EQ(settings.deducted[27], 1);
  EXPECT_EQ(LoadLeaveRow(settings, 2, 4).name, "");
}

TEST(LeavePages, FixedRowsAreNotEditable) {
  for (int row = 0; row < kLeaveRowsPerPage; ++row) {
    EXPECT_EQ(LeaveNameEditable(0, row), row >= 4) << row;
    EXPECT_EQ(LeaveShownEditable(0, row), row >= 4) << row;
    EXPECT_EQ(LeaveNameEditable(1, row), row != 2) << row;
    EXPECT_TRUE(LeaveShownEditable(1, row));
    EXPECT_TRUE(LeaveNameEditable(3, row));
  }
}

TEST(LeavePages, RatesAreStoredAsFractionsAndShownInPercent) {
  const std::pair<const char*, const char*> cases[] = {
      {"5.17", "5.17"}, {"30", "30"}, {" 0.5 ", "0.5"}, {"0", "0"}, {"100", "100"},
      // Six significant digits, as many as the float keeps: a small rate is not rounded
      // away (to 0.1235 or 0) by an OK that changed nothing.
      {"0.12345", "0.12345"}, {"12.3456", "12.3456"}, {"0.00004", "4e-05"}, {"1.234567", "1.23457"}};
  for (const auto& [typed, shown] : cases) {
    float fraction = -1;
    ASSERT_TRUE(ParsePercent(typed, fraction)) << typed;
    EXPECT_EQ(FormatPercent(fraction), shown) << typed;
  }
  float fraction = 0;
  ASSERT_TRUE(ParsePercent("5.17", fraction));
  EXPECT_FLOAT_EQ(fraction, 0.0517f);
  // Not a number, not finite, beyond the float the fraction is kept in, or below zero:
  // refused, the rate as it was.
  for (const char* typed : {"5,17x", "", "nan", "inf", "1e39", "-5"}) {
    fraction = 0.25f;
    EXPECT_FALSE(ParsePercent(typed, fraction)) << typed;
    EXPECT_EQ(fraction, 0.25f) << typed;
  }
}

}  // namespace
}  // namespace vigil
