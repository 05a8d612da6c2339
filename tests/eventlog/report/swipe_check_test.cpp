// The swipe check of a day: who of the active users did not swipe, or when and where
// each swiped last, with the time limit, the department filters and the address
// bounds, written in the legacy code page.
#include "event_test_data.h"
#include "eventlog/report/swipe_check.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vigil::test {
namespace {

// The access mode the fixture gives to each user but number 4, who is left out of the lists for
// lack of it.
constexpr uint8_t kActive = 0x40;

// Users as TableLookup holds them, and whether each read was made inside a batch of
// reads of its range.
class BatchWatchingLookup : public TableLookup {
 public:
  bool ReadUserRecord(int address, UserRecord& rec) override {
    // Compares with the newest batch's range, both ends included; a read before the first batch
    // counts as alone too.
    if (batches.empty() || address < batches.back().first || address > batches.back().second) ++readsAlone;
    return TableLookup::ReadUserRecord(address, rec);
  }
  // Only notes the range and reads nothing ahead, so the records still come one by one from the
  // table.
  void BeginUserBatch(int first, int last) override { batches.emplace_back(first, last); }
  void EndUserBatch() override { ended = true; }

  std::vector<std::pair<int, int>> batches;
  int readsAlone = 0;
  bool ended = false;
};

// The defaults make a passage that counts, code 11, at the door the fixture names "Front". The
// door number goes into byte 19 of the record.
EventRecord Swipe(uint16_t user, int hour, int minute, uint8_t code = 11, uint8_t door = 3) {
  return RecordBuilder().Code(code).User(user).Time(hour, minute, 0).Byte(19, door).Build();
}

class SwipeCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // Table size and card range both reach past 14999, so it is the check's own last user that
    // keeps 15000 out, not the table or the settings.
    lookup.maxUsers = 30000;
    // Address, name, department and second department; the two numbers index depNames and
    // dep2Names.
    const std::tuple<int, const char*, int, int> users[] = {
        {1, "Ann", 3, 1}, {2, "Ben", 3, 2}, {3, "Cat", 4, 1}, {4, "Inactive", 3, 1}, {14999, "Last", 3, 1},
        {15000, "Beyond", 3, 1}};
    for (const auto& [address, name, dep1, dep2] : users) {
      lookup.AddUser(address, name, wxString::Format("E%d", address), dep1, dep2);
      // User 4 keeps the access mode AddUser left him.
      if (address != 4) lookup.users[address].accMode = kActive;
    }
    lookup.doors[{1, 3}] = "Front";
    depNames[3] = "Sales";
    depNames[4] = "Stores";
    dep2Names[1] = "Team A";
    dep2Names[2] = "Team B";
    settings.CardStart = 0;
    settings.CardEnd = 20000;
    // Ann swipes twice, the later at 17:30. Ben's event with code 30 follows his 12:00 passage: if
    // it counted, his count would be 2. User 20000 has no record in the table.
    for (const EventRecord& r : {Swipe(1, 8, 0), Swipe(1, 17, 30), Swipe(2, 12, 0), Swipe(2, 9, 0, 30),
                                 Swipe(4, 8, 0), Swipe(14999, 7, 5), Swipe(20000, 8, 0)})
      CountSwipe(r, settings, summary);
  }
  // Builds the lines anew from the current settings. A setting changed in a test reaches the lines
  // but not the summary, which SetUp has already counted.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const wxString& line : SwipeCheckLines(summary, settings, lookup, depNames, dep2Names))
      lines.push_back(line.utf8_string());
    return lines;
  }

  BatchWatchingLookup lookup;
  // Indexed by department number; numbers without a name give an empty text.
  std::vector<wxString> depNames = std::vector<wxString>(500);
  std::vector<wxString> dep2Names = std::vector<wxString>(500);
  SwipeCheckSettings settings;
  // One entry for each address, the address being the index.
  SwipeSummary summary = SwipeSummary(kSwipeSummaryUsers);
};

// With the fixture's selection left as it is, the list holds active users who have no counted
// swipe. Ann, Ben and 14999 have one, which leaves Cat.
TEST_F(SwipeCheck, UsersWithoutASwipe) {
  // Ben's 12:00 passage counts, his anti-passback refusal does not; the inactive user
  // and the users beyond 14999 are never listed.
  EXPECT_EQ(Lines(), std::vector<std::string>{"00003:Cat             E3           Stores           Team A           Negl\r\n"});
}

TEST_F(SwipeCheck, LastSwipeOfEachUser) {
  // Turns the list round: users with a swipe, each with the time and door of the last one and the
  // number of swipes.
  settings.EventSel = 1;
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "00001:Ann             E1           Sales            Team A           17:30:Front         2\r\n",
                         "00002:Ben             E2           Sales            Team B           12:00:Front         1\r\n",
                         "14999:Last            E14999       Sales            Team A           07:05:Front         1\r\n"}));
  // The swipe of user 20000 must not end up in the entry before it, 19999, for whom there is no
  // event.
  EXPECT_FALSE(summary[20000 - 1].swiped);
}

TEST_F(SwipeCheck, TheListedUsersAreReadAsOneBatch) {
  settings.CardStart = 2;
  // The lines do not matter here, only what the lookup noted while they were made.
  Lines();
  // The batch starts at CardStart and ends at the check's last user, though CardEnd is 20000.
  EXPECT_EQ(lookup.batches, (std::vector<std::pair<int, int>>{{2, kSwipeCheckLastUser}}));
  EXPECT_TRUE(lookup.ended);
  EXPECT_EQ(lookup.readsAlone, 0);
}

TEST_F(SwipeCheck, SwipesAfterTheTimeLimitDoNotCount) {
  // The limit works while events are counted, so the test counts into a summary of its own under a
  // copy of the settings.
  SwipeCheckSettings limited = settings;
  limited.ChkTimeLimit = 1;
  limited.HourStr = 11;
  limited.MinStr = 59;
  SwipeSummary counted(kSwipeSummaryUsers);
  for (const EventRecord& r : {Swipe(1, 8, 0), Swipe(1, 17, 30), Swipe(2, 12, 0)}) CountSwipe(r, limited, counted);
  EXPECT_TRUE(counted[1].swiped);
  // With the limit at 11:59 Ann's 17:30 is passed over and her 8:00 remains: minute 480, one
  // swipe.
  EXPECT_EQ(counted[1].minuteOfDay, 8 * 60);
  EXPECT_EQ(counted[1].count, 1);
  EXPECT_FALSE(counted[2].swiped) << "Ben swiped only after the limit";
}

TEST_F(SwipeCheck, DepartmentFilters) {
  settings.EventSel = 1;
  settings.CheckDep = 1;
  // A user passes if his number is among the four. Department 3 lets through Ann, Ben and 14999,
  // who all swiped; second department 2 then leaves only Ben, as both filters must hold.
  settings.Dep = {3, 3, 3, 3};
  settings.CheckSubDep = 1;
  settings.SubDep = {2, 0, 0, 0};
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].substr(0, 9), "00002:Ben");
}

TEST_F(SwipeCheck, RunWritesTheLinesInTheLegacyCodePage) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  // Overwrites the start of "Cat"; the zero ends the name after one character, though the old "t"
  // still stands behind it.
  lookup.users[3].name[0] = u'王';
  lookup.users[3].name[1] = 0;
  // The date gives the name of the output and also that of the day file, 20260307.msg.
  settings.YearStr = 2026;
  settings.MonthStr = 3;
  settings.DayStr = 7;
  ZOdbcConnection unused;
  const wxString output = SwipeCheckOutputPath(wxString::FromUTF8(dir.Path() + "/"), settings);
  EXPECT_TRUE(output.EndsWith("/20260307Event.txt"));
  wxString error;
  const wxString userFile = wxString::FromUTF8(dir.File("Default.usr"));
  // Other events than SetUp's: the run counts from the day file, not from the fixture's summary,
  // so 14999 is without a swipe here.
  const EventRecord events[] = {Swipe(1, 8, 0), Swipe(2, 8, 1)};
  // A day file is the records' bytes one after another, with nothing before them.
  WriteFileBytes(dir.File("20260307.msg"), std::string(reinterpret_cast<const char*>(events), sizeof events));
  // No user file (in SQL mode the store has moved it aside): nothing is written, and the
  // operator is told which file.
  EXPECT_FALSE(RunSwipeCheck(settings, 0, unused, lookup, depNames, dep2Names, userFile, output, error));
  // The message goes on after its first line; only that line, with the file's path, is compared.
  EXPECT_EQ(error.BeforeFirst('\n'), "Cann't Open User Data File: " + userFile);
  EXPECT_FALSE(wxFileExists(output));
  // No day file: likewise.
  WriteFileBytes(dir.File("Default.usr"), std::string());
  // The user file exists by now, though empty: that is enough to get past its check, as the users
  // themselves come from the lookup.
  ASSERT_EQ(0, ::unlink(dir.File("20260307.msg").c_str()));
  EXPECT_FALSE(RunSwipeCheck(settings, 0, unused, lookup, depNames, dep2Names, userFile, output, error));
  EXPECT_TRUE(error.StartsWith("Cann't Open Histroy File: ")) << error.utf8_string();
  EXPECT_FALSE(wxFileExists(output));
  WriteFileBytes(dir.File("20260307.msg"), std::string(reinterpret_cast<const char*>(events), sizeof events));
  ASSERT_TRUE(RunSwipeCheck(settings, 0, unused, lookup, depNames, dep2Names, userFile, output, error))
      << error.utf8_string();
  // The name is padded by characters: one for the ideograph, fourteen blanks.
  const wxString expected = wxString::FromUTF8("00003:王") + wxString(' ', 14) +
                            " E3           Stores           Team A           Negl\r\n"
                            "14999:Last            E14999       Sales            Team A           Negl\r\n";
  // Compared as bytes in the legacy code page, where the ideograph's length in bytes need not
  // match the one column it counts for in the padding.
  EXPECT_EQ(ReadFileBytes(output.utf8_string()), ToAnsi(expected));
}

TEST(SwipeCheckSettingsTest, KeptInTheProfile) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  // Read before anything is saved, so these are the values for absent entries.
  const SwipeCheckSettings defaults = LoadSwipeCheckSettings(AppProfile());
  EXPECT_EQ(defaults.CardEnd, 100);
  EXPECT_EQ(defaults.YearStr, 2000);
  SwipeCheckSettings s;
  s.EventSel = 1;
  s.CardStart = 5;
  s.CardEnd = 9;
  s.ChkTimeLimit = 1;
  s.HourStr = 10;
  s.MinStr = 30;
  s.SubDep = {1, 2, 3, 4};
  SaveSwipeCheckSettings(AppProfile(), s);
  const SwipeCheckSettings read = LoadSwipeCheckSettings(AppProfile());
  EXPECT_EQ(read.EventSel, 1);
  EXPECT_EQ(read.CardStart, 5);
  EXPECT_EQ(read.CardEnd, 9);
  // Hour and minute in one number: 10 * 60 + 30.
  EXPECT_EQ(read.HourStr * 60 + read.MinStr, 630);
  EXPECT_EQ(read.SubDep, (std::array<int, 4>{1, 2, 3, 4}));
  // Reads the entry itself, since a save and a load that agreed on a wrong name would still pass
  // above. The names count from 1: SubDep[3] is kept as "SubDep4".
  EXPECT_EQ(AppProfile().GetProfileInt("UserEvent", "SubDep4", 0), 4);
}

}  // namespace
}  // namespace vigil::test
