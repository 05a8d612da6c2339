// The sorted punch export: the conversion of a day file with "ATT_CHK_SORTUSER" or
// "ATT_CHK_ZONERANGE" set keeps per user the first and last punch, or the earliest punch
// of each attendance window, prints the window's letter and joins in/out pairs.
#include "attendance/export/punch_export_drivers.h"
#include "attendance/export/punch_sorting.h"

#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace vigil {
namespace {

using Layout = std::array<int, 10>;
using Lines = std::vector<std::string>;

// Employee number, time, letter: the time is followed by a field, so it never pairs.
constexpr Layout kLettered = {5, 1, 21, 6, 6, 6, 6, 6, 6, 6};
// Employee number, letter, time: a skipped slot follows the time, which pairs it.
constexpr Layout kPaired = {5, 21, 1, 6, 6, 6, 6, 6, 6, 6};
// Two times, each followed by a skipped slot: each prints the next out time not yet printed.
constexpr Layout kTwicePaired = {5, 1, 6, 1, 6, 6, 6, 6, 6, 6};
// The time in the tenth slot, which never pairs.
constexpr Layout kTimeLast = {5, 21, 6, 6, 6, 6, 6, 6, 6, 1};

struct SortedCase {
  const char* name;
  int sortUser, zoneRange;
  Layout layout;
  Lines lines;
};

const SortedCase kSortedCases[] = {
    {"plain export: every punch in file order, hour 24 too", 0, 0, kLettered,
     {"A0026,06:30,?", "A0025,08:10,?", "A0025,07:00,?", "A0025,12:00,?", "A0025,11:30,?", "A0025,24:05,?",
      "A0025,17:45,?", "A0026,21:00,?", "A0025,18:30,?"}},
    {"first and last punch per user", 1, 0, kLettered,
     {"A0025,07:00,A", "A0025,18:30,?", "A0026,06:30,A", "A0026,21:00,D"}},
    {"first and last punch per user as one in/out line", 1, 0, kPaired,
     {"A0025,A,07:00,18:30", "A0026,A,06:30,21:00"}},
    {"a time in the tenth slot is not paired", 1, 0, kTimeLast,
     {"A0025,A,07:00", "A0025,?,18:30", "A0026,A,06:30", "A0026,D,21:00"}},
    {"earliest punch of each window, classes in order of arrival", 0, 1, kLettered,
     {"A0025,08:10,?", "A0025,07:00,A", "A0025,11:30,B", "A0025,17:45,C", "A0026,06:30,A", "A0026,21:00,D"}},
    {"per window with both switches", 1, 1, kLettered,
     {"A0025,08:10,?", "A0025,07:00,A", "A0025,11:30,B", "A0025,17:45,C", "A0026,06:30,A", "A0026,21:00,D"}},
    {"per window, paired: each node takes the next of its user as out time", 0, 1, kPaired,
     {"A0025,?,08:10,07:00", "A0025,B,11:30,17:45", "A0026,A,06:30,21:00"}},
    {"two paired times: the second has no out time left once the pair is printed", 1, 0, kTwicePaired,
     {"A0025,07:00,18:30,07:00", "A0026,06:30,21:00,06:30"}},
    {"two paired times per window: each takes the user's next punch in turn", 0, 1, kTwicePaired,
     {"A0025,08:10,07:00,08:10,11:30", "A0025,17:45,17:45", "A0026,06:30,21:00,06:30"}},
};

class SortedPunchExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestProfile(dir);
    LoadAttendanceSettings(AppProfile(), settings);
    settings.itemSpace = 1;
    settings.hhmm = 2;
    lookup.users[25] = test::MakeUser("A0025");
    lookup.users[26] = test::MakeUser("A0026");
    semaphoreName = wxString::Format("VigilSortedPunchTest.%d", int(::getpid()));
    ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();
    const std::vector<EventRecord> day = test::SortingDay();
    test::WriteFileBytes(dir.File("events/20240510.msg"),
                         std::string(reinterpret_cast<const char*>(day.data()), day.size() * sizeof(EventRecord)));
  }
  void TearDown() override { NamedSemaphore::Remove(semaphoreName); }

  test::TempDir dir;
  AttendanceSettings settings;
  test::FakePunchLookup lookup;
  wxString semaphoreName;
  NamedSemaphore semaphore;
};

TEST_F(SortedPunchExportTest, DayFileConvertedWithEachSetting) {
  for (const SortedCase& c : kSortedCases) {
    SCOPED_TRACE(c.name);
    settings.checkSortUser = c.sortUser;
    settings.checkZoneRange = c.zoneRange;
    std::copy(c.layout.begin(), c.layout.end(), settings.recordOrder);
    const PunchConversionResult result =
        ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
    ASSERT_EQ(result.status, PunchConversionResult::Done);
    EXPECT_EQ(result.written, c.lines.size());
    EXPECT_EQ(result.failed, 0u);
    EXPECT_EQ(test::FileLines(dir.File("data/20240510.txt")), c.lines);
  }
}

// A user keeps his first punch's department: the filter drops the whole pair.
TEST_F(SortedPunchExportTest, DepartmentFilterDropsTheUsersPair) {
  settings.checkSortUser = 1;
  std::copy(kPaired.begin(), kPaired.end(), settings.recordOrder);
  settings.checkDepartment = 1;
  settings.selDepartment = 7;
  lookup.users[26].dep1 = 7;
  const PunchConversionResult result =
      ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
  EXPECT_EQ(result.written, 1u);
  EXPECT_EQ(test::FileLines(dir.File("data/20240510.txt")), Lines{"A0026,A,06:30,21:00"});
}

// A punch the department filter drops (a code that names no user, though its record
// carries the user's address) builds no line and so takes no partner: the user's next
// punch still gets its line.
TEST_F(SortedPunchExportTest, APunchTheFilterDropsLeavesItsPartnerALine) {
  EventRecord button = test::PunchAt(25, 6, 0);
  button.LOG_CODE = 50;
  const std::vector<EventRecord> day = {button, test::PunchAt(25, 17, 0)};
  test::WriteFileBytes(dir.File("events/20240510.msg"),
                       std::string(reinterpret_cast<const char*>(day.data()), day.size() * sizeof(EventRecord)));
  settings.checkSortUser = 1;
  std::copy(kPaired.begin(), kPaired.end(), settings.recordOrder);
  settings.checkDepartment = 1;
  settings.selDepartment = 7;
  lookup.users[25].dep1 = 7;
  const PunchConversionResult result =
      ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
  EXPECT_EQ(result.written, 1u);
  EXPECT_EQ(test::FileLines(dir.File("data/20240510.txt")), Lines{"A0025,C,17:00"});
}

TEST(PunchTimeClass, WindowsAndLetters) {
  const AttendanceSettings settings;  // A 360-420, B 660-780, C 1020-1080, D 1260-1320, E/F 1250-1410
  const struct {
    int minuteOfDay;
    uint8_t timeClass;
    wchar_t letter;
  } cases[] = {{0, 0, L'?'},       {359, 0, L'?'},    {360, 1, L'A'},    {420, 1, L'A'},
               {421, 0, L'?'},     {780, 2, L'B'},    {1020, 3, L'C'},   {1255, 5, L'E'},
               {1260, 4, L'D'},    {1320, 4, L'D'},   {1321, 5, L'E'},   {1410, 5, L'E'},
               {1411, 0, L'?'},    {23 * 60 + 59, 0, L'?'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minuteOfDay);
    const uint8_t timeClass = PunchTimeClass(settings, c.minuteOfDay / 60, c.minuteOfDay % 60);
    EXPECT_EQ(timeClass, c.timeClass);
    EXPECT_EQ(PunchClassLetter(timeClass), c.letter);
  }
  EXPECT_EQ(PunchClassLetter(6), L'F');
  EXPECT_EQ(PunchClassLetter(7), L'?');
}

// A sorted export keys punches by their date and hour: impossible ones stay out.
TEST(PunchTimeClass, SortedExportNeedsARealMoment) {
  const struct {
    int year, month, day, hour;
    bool real;
  } cases[] = {{24, 5, 10, 23, true},  {1, 1, 1, 0, true},    {98, 12, 31, 0, true}, {0, 5, 10, 8, false},
               {99, 5, 10, 8, false},  {24, 0, 10, 8, false}, {24, 13, 10, 8, false}, {24, 5, 0, 8, false},
               {24, 5, 32, 8, false},  {24, 5, 10, 24, false}};
  for (const auto& c : cases) {
    EventRecord r = test::ExamplePunch();
    r.year = static_cast<uint8_t>(c.year);
    r.month = static_cast<uint8_t>(c.month);
    r.day = static_cast<uint8_t>(c.day);
    r.hour = static_cast<uint8_t>(c.hour);
    EXPECT_EQ(HasPunchDateTime(r), c.real) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
  }
}

}  // namespace
}  // namespace vigil
