// The report options as the options dialog keeps them: the confirmation's rules on the
// address, date and I/O point ranges, what is written back (with "ViewPara"), the
// leave-type mask, and the door entries a stored door value names.
#include "eventlog/report/view_sel_lists.h"
#include "eventlog/report/view_sel_values.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

struct RangeCase {
  const char* name;
  int cardStart, cardEnd;
  ViewSelDate start, end;
  int pointStart, pointEnd;
  // Expected after the rules.
  int savedCardStart, savedCardEnd;
  ViewSelDate savedStart, savedEnd;
  int savedPointStart, savedPointEnd;
};

bool SameDate(const ViewSelDate& a, const ViewSelDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// A start date after the end is pulled back to the end date, never the end pushed
// forward: also where moving the start's year, month or day alone would give a date
// that is neither of the two.
TEST(ViewSelValues, ConfirmationNormalisesTheRanges) {
  const RangeCase cases[] = {
      {"in order", 200, 300, {2024, 3, 1}, {2024, 3, 31}, 5, 10, 200, 300, {2024, 3, 1}, {2024, 3, 31}, 5, 10},
      {"card end below start", 300, 200, {2024, 3, 1}, {2024, 3, 31}, 0, 0, 300, 300, {2024, 3, 1}, {2024, 3, 31}, 0, 0},
      {"point end below start", 0, 100, {2024, 3, 1}, {2024, 3, 31}, 10, 5, 0, 100, {2024, 3, 1}, {2024, 3, 31}, 0, 0},
      {"start month after end", 0, 100, {2024, 5, 20}, {2024, 3, 10}, 0, 0, 0, 100, {2024, 3, 10}, {2024, 3, 10}, 0, 0},
      {"start month after end, earlier day", 0, 100, {2024, 5, 5}, {2024, 3, 10}, 0, 0, 0, 100, {2024, 3, 10}, {2024, 3, 10}, 0, 0},
      {"start day after end", 0, 100, {2024, 3, 20}, {2024, 3, 10}, 0, 0, 0, 100, {2024, 3, 10}, {2024, 3, 10}, 0, 0},
      {"start year after end", 0, 100, {2025, 1, 20}, {2024, 12, 10}, 0, 0, 0, 100, {2024, 12, 10}, {2024, 12, 10}, 0, 0},
      {"start after the default end", 0, 100, {2026, 12, 5}, {2000, 1, 31}, 0, 0, 0, 100, {2000, 1, 31}, {2000, 1, 31}, 0, 0},
      {"earlier month, later day", 0, 100, {2024, 2, 25}, {2024, 3, 10}, 0, 0, 0, 100, {2024, 2, 25}, {2024, 3, 10}, 0, 0},
      {"same day", 0, 100, {2024, 3, 10}, {2024, 3, 10}, 0, 0, 0, 100, {2024, 3, 10}, {2024, 3, 10}, 0, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSelValues v;
    v.cardStart = c.cardStart;
    v.cardEnd = c.cardEnd;
    v.start = c.start;
    v.end = c.end;
    v.pointStart[1] = c.pointStart;
    v.pointEnd[1] = c.pointEnd;
    NormaliseViewSelValues(v);
    EXPECT_EQ(v.cardStart, c.savedCardStart);
    EXPECT_EQ(v.cardEnd, c.savedCardEnd);
    EXPECT_TRUE(SameDate(v.start, c.savedStart)) << v.start.year << "/" << v.start.month << "/" << v.start.day;
    EXPECT_TRUE(SameDate(v.end, c.savedEnd)) << v.end.year << "/" << v.end.month << "/" << v.end.day;
    EXPECT_EQ(v.pointStart[1], c.savedPointStart);
    EXPECT_EQ(v.pointEnd[1], c.savedPointEnd);
  }
}

TEST(ViewSelValues, SavedValuesReadBackWithViewParaWritten) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("test.conf")));
  ViewSelValues defaults = LoadViewSelValues(profile);
  EXPECT_EQ(defaults.cardEnd, 100);
  EXPECT_EQ(defaults.end.day, 31);
  EXPECT_EQ(defaults.doorGroupSel, 1);
  // The default leave mask 0xFFFF: types 0 to 15 counted, 16 to 29 not.
  EXPECT_TRUE(defaults.leaveTypes[15]);
  EXPECT_FALSE(defaults.leaveTypes[16]);
  ASSERT_TRUE(SaveViewSelValues(profile, defaults));
  EXPECT_EQ(profile.GetProfileInt("Settings", "dwSumRep", 0), 0xFFFF);
  EXPECT_EQ(profile.GetProfileString("Settings", "ViewPara"), "OK");

  ViewSelValues v = defaults;
  v.cardStart = 7;
  v.start = {2024, 2, 29};
  v.doorSel[7] = 3 * 256 + 4;
  v.switches[13] = 1;
  v.searchDir = 1;
  v.similarString = "Wang";
  v.pointStart[2] = 100;
  v.pointEnd[2] = 2047;
  v.leaveTypes[29] = true;
  ASSERT_TRUE(SaveViewSelValues(profile, v));
  const ViewSelValues back = LoadViewSelValues(profile);
  EXPECT_EQ(back.cardStart, 7);
  EXPECT_EQ(profile.GetProfileInt("Settings", "DayStr", 0), 29);
  EXPECT_EQ(profile.GetProfileInt("Settings", "DoorSel7", 0), 3 * 256 + 4);
  EXPECT_EQ(profile.GetProfileInt("Settings", "SearchAntiErr", 0), 1);
  EXPECT_EQ(back.searchDir, 1);
  EXPECT_EQ(back.similarString, "Wang");
  EXPECT_EQ(profile.GetProfileInt("Settings", "DIRangeEnd3", 0), 2047);
  EXPECT_EQ(profile.GetProfileInt("Settings", "dwSumRep", 0), 0xFFFF | 1 << 29);
  EXPECT_EQ(back.leaveTypes, v.leaveTypes);
}

TEST(ViewSelLists, AStoredDoorNamesItsEntryAndZeroIsNoDoor) {
  std::vector<ViewSelDoor> doors{ViewSelDoor{}, {0, 0, "Lobby"}, {1, 3, "Front"}, {2, 255, "Gate"}};
  EXPECT_EQ(FindViewSelDoor(doors, 0), 0u) << "0 means no door, even with door 0 of area 0 named";
  EXPECT_EQ(FindViewSelDoor(doors, 1 * 256 + 3), 2u);
  EXPECT_EQ(FindViewSelDoor(doors, 2 * 256 + 255), 3u);
  EXPECT_EQ(FindViewSelDoor(doors, 4 * 256 + 1), 0u) << "a door no longer named";
  EXPECT_EQ(ViewSelDoorValue(doors, 0), 0);
  EXPECT_EQ(ViewSelDoorValue(doors, 2), 1 * 256 + 3);
  EXPECT_EQ(ViewSelDoorValue(doors, 9), 0);
}

}  // namespace
}  // namespace vigil::test
