/*
 * Checks that the settings of the report dialogs survive a trip through the profile, and which
 * defaults come back when nothing is stored. The fixture gives each test an empty profile in a
 * temporary folder of its own. The rules for abnormal events are also read through
 * LoadReportOptions, because the dialog and the document share those keys. The door lists are
 * built from a lookup function and do not touch the profile.
 */
#include "eventlog/report/dialogs/abnormal_rules.h"
#include "eventlog/report/dialogs/door_monitor_settings.h"
#include "eventlog/report/dialogs/report_title_settings.h"
#include "eventlog/view/report_options_profile.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace vigil {
namespace {

class DialogSettings : public ::testing::Test {
 protected:
  // dir is declared before profile, so the folder exists when the file's path is built and
  // outlives the profile.
  DialogSettings() : profile(wxString::FromUTF8(dir.File("VigilClient.conf"))) {}
  test::TempDir dir;
  Profile profile;
};

TEST_F(DialogSettings, AbnormalRulesDefaultAndReachTheDocumentsOptions) {
  const AbnormalRules first = LoadAbnormalRules(profile);
  EXPECT_EQ(first.EventChkInvalidCard, 0);
  EXPECT_EQ(first.EventInterval, 0);
  EXPECT_EQ(first.EventInterStr, 480);
  EXPECT_EQ(first.EventInterEnd, 1200);
  EXPECT_EQ(first.EventZoneStr, (std::array<int, 4>{}));
  EXPECT_EQ(first.EventIntervalPrompt, "");

  // EventInterEnd and EventChkExpiry keep their defaults here, so the checks below also cover
  // values that were not changed: 1200 and 0.
  AbnormalRules rules;
  rules.EventChkInvalidCard = rules.EventChkForceOpen = rules.EventChkInterval = 1;
  rules.EventInterval = 1440;
  rules.EventIntervalPrompt = wxString::FromUTF8("逾時");
  rules.EventInterStr = 420;
  rules.EventZoneStr = {720, 0, 0, 60};
  rules.EventZoneEnd = {780, 0, 0, 90};
  rules.EventChkZone = {1, 0, 0, 1};
  rules.EventPrompt = {"A", "", "", "D"};
  ASSERT_TRUE(SaveAbnormalRules(profile, rules));
  const AbnormalRules back = LoadAbnormalRules(profile);
  EXPECT_EQ(back.EventChkZone, rules.EventChkZone);
  EXPECT_EQ(back.EventPrompt, rules.EventPrompt);
  // The document reads the rules the dialog wrote.
  ReportOptions options;
  LoadReportOptions(profile, options);
  EXPECT_EQ(options.EventChkInvalidCard, 1);
  EXPECT_EQ(options.EventChkExpiry, 0);
  EXPECT_EQ(options.EventChkForceOpen, 1);
  EXPECT_EQ(options.EventChkInterval, 1);
  EXPECT_EQ(options.EventInterval, 1440);
  EXPECT_EQ(options.EventIntervalPrompt, rules.EventIntervalPrompt);
  EXPECT_EQ(options.EventInterStr, 420);
  EXPECT_EQ(options.EventInterEnd, 1200);
  EXPECT_EQ(options.EventZoneStr, rules.EventZoneStr);
  EXPECT_EQ(options.EventZoneEnd, rules.EventZoneEnd);
}

// The last user of the report options is raised to the first when it is lower: read
// from the settings, and saved.
TEST_F(DialogSettings, ReportOptionsLastUserIsNeverBelowTheFirst) {
  profile.WriteProfileInt("Settings", "CardStart", 10);
  profile.WriteProfileInt("Settings", "CardEnd", 5);
  ReportOptions read;
  LoadReportOptions(profile, read);
  EXPECT_EQ(read.CardEnd, 10);
  ReportOptions options;
  options.CardStart = 10;
  options.CardEnd = 5;
  ASSERT_TRUE(SaveReportOptions(profile, options));
  // The stored key is read directly, with -1 as the default, so a key that was not written cannot
  // pass.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CardEnd", -1), 10);
  // 12 is above the first user and is stored unchanged.
  options.CardEnd = 12;
  ASSERT_TRUE(SaveReportOptions(profile, options));
  EXPECT_EQ(profile.GetProfileInt("Settings", "CardEnd", -1), 12);
}

// A window's search text is stored back with its options, over what another window
// stored since.
TEST_F(DialogSettings, ReportOptionsSearchTextIsSavedWithTheOptions) {
  profile.WriteProfileString("Settings", "SimilarString", "Wang");
  ReportOptions options;
  LoadReportOptions(profile, options);
  EXPECT_EQ(options.SimilarString, "Wang");
  profile.WriteProfileString("Settings", "SimilarString", "Li");
  ASSERT_TRUE(SaveReportOptions(profile, options));
  EXPECT_EQ(profile.GetProfileString("Settings", "SimilarString"), "Wang");
}

TEST_F(DialogSettings, ReportTitleDefaultsAndRoundTrip) {
  const ReportTitleSettings first = LoadReportTitleSettings(profile);
  // The six flags are summed and the titles joined, to check in one go that nothing is set.
  EXPECT_EQ(first.CheckLine1 + first.CheckLine2 + first.CheckTime + first.YYMMDD + first.HHMM + first.GREGORIAN, 0);
  EXPECT_EQ(first.TitleLine1 + first.TitleLine2, "");
  ReportTitleSettings s;
  s.CheckLine2 = 1;
  s.TitleLine2 = "Line two";
  s.YYMMDD = 5;
  s.HHMM = 1;
  s.GREGORIAN = 1;
  ASSERT_TRUE(SaveReportTitleSettings(profile, s));
  EXPECT_EQ(profile.GetProfileInt("Settings", "YYMMDD", -1), 5);
  EXPECT_EQ(profile.GetProfileString("Settings", "TitleLine2"), "Line two");
  EXPECT_EQ(LoadReportTitleSettings(profile).GREGORIAN, 1);
}

TEST_F(DialogSettings, DoorChoicesOfferNamedDoorsOnly) {
  std::map<std::pair<int, int>, wxString> names = {{{0, 5}, "Gate"}, {{1, 3}, "Front"}, {{1, 4}, "Back"}};
  // Captures names by reference, so the door 0 added further down is seen by the next NamedDoors
  // call.
  auto doorName = [&names](uint8_t area, uint8_t door) {
    const auto it = names.find({area, door});
    return it == names.end() ? wxString() : it->second;
  };
  const std::vector<DoorChoice> areaZero = NamedDoors(doorName, false);
  ASSERT_EQ(areaZero.size(), 1u);
  EXPECT_EQ(areaZero[0].name, "Gate");
  const std::vector<DoorChoice> all = NamedDoors(doorName, true);
  ASSERT_EQ(all.size(), 3u);

  struct Case {
    int stored;
    int item;
  };
  // A stored door is area * 256 + door, so area 1, door 4 is 260. Item 0 is the entry for none and
  // the doors follow from 1, which puts Back, the third named door, at item 3.
  const Case cases[] = {
      {1 * 256 + 4, 3},  // a named door
      {1 * 256 + 9, 0},  // its name was cleared: none
      {0, 0},            // 0 is none while door 0 of area 0 has no name
      {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DoorChoiceItem(all, c.stored), c.item) << c.stored;
  // The way back: item 3 gives 260, while item 0 and item 4, one past the last door, both give 0.
  EXPECT_EQ(DoorChoiceValue(all, 3), 1 * 256 + 4);
  EXPECT_EQ(DoorChoiceValue(all, 0), 0);
  EXPECT_EQ(DoorChoiceValue(all, 4), 0);

  // With door 0 of area 0 named, a stored 0 selects that door.
  names[{0, 0}] = "Lobby";
  // Lobby comes first in the list, so it is item 1, right after the entry for none.
  EXPECT_EQ(DoorChoiceItem(NamedDoors(doorName, true), 0), 1);
  // The lists stop at 4,096 doors.
  EXPECT_EQ(NamedDoors([](uint8_t, uint8_t) { return wxString("d"); }, true).size(), kMaxDoorChoices);
}

TEST_F(DialogSettings, DoorMonitorDefaultsAndRoundTrip) {
  const DoorMonitorSettings first = LoadDoorMonitorSettings(profile);
  EXPECT_EQ(first.TitleString, "Title");
  EXPECT_EQ(first.LeftDoorString, "In Door");
  EXPECT_EQ(first.RightDoorString, "Out Door");
  DoorMonitorSettings s = first;
  // Keys count from 1 and the arrays from 0: index 19 is stored as LeftDoorMonitor20. The value
  // 519 is area 2, door 7, in the same form as the door choices.
  s.LeftDoorMonitor[19] = 2 * 256 + 7;
  s.RightDoorMonitor[0] = 3;
  ASSERT_TRUE(SaveDoorMonitorSettings(profile, s));
  EXPECT_EQ(profile.GetProfileInt("Settings", "LeftDoorMonitor20", 0), 2 * 256 + 7);
  EXPECT_EQ(profile.GetProfileInt("Settings", "RightDoorMonitor1", 0), 3);
}

}  // namespace
}  // namespace vigil
