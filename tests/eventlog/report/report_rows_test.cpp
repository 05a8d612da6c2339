/*
 * Checks the column texts, images and totals that the daily and monthly row formatters make from
 * one duty record. Records start zeroed and a test sets only the fields it is about, so an empty
 * text in an expected row usually stands for a field left at zero. Times are minutes after
 * midnight: 500 becomes "08:20". The daily tests are independent calls, while the monthly ones
 * pass each record through Add into one MonthlyTotals, so the expected totals there grow from call
 * to call.
 */
#include "eventlog/report/daily_row.h"
#include "eventlog/report/monthly_row.h"
#include "platform/utf16_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using Row = std::vector<std::string>;

// Converts to UTF-8 so that the weekday characters of the monthly labels compare with the plain
// string literals of the tests.
Row Texts(const ReportRow& row) {
  Row texts;
  for (const wxString& text : row.columns) texts.push_back(text.utf8_string());
  return texts;
}

// Leave names of our own; types 5 and 7 have columns in the monthly report, type 5
// costs the full-attendance bonus.
LeaveSettings TestLeave() {
  LeaveSettings leave;
  // Zeroing makes every type not listed below nameless, not shown and free of charge for the
  // bonus; the tests of unshown types rely on it.
  std::memset(&leave, 0, sizeof leave);
  const std::pair<int, const char*> names[] = {{1, "Late"},     {2, "Early"},  {3, "Overtime"},
                                               {5, "Personal"}, {6, "Sick"},   {7, "Annual"},
                                               {9, "Absent"},   {12, "Other"}};
  for (const auto& [type, name] : names) StoreU16Field(leave.names[type], wxString(name));
  // The two shown types take the columns after the fifteen fixed ones of a monthly row: type 5
  // column 15, type 7 column 16.
  leave.shown[5] = leave.shown[7] = 1;
  leave.costsBonus[5] = 1;
  return leave;
}

// Mode 64 is the ordinary user here; the filter test sets 10 for the user that InvalidCard leaves
// out.
UserRecord TestUser(const char* name, const char* employId) {
  UserRecord user{};
  StoreU16Field(user.name, wxString(name));
  StoreU16Field(user.employId, wxString(employId));
  user.accMode = 64;
  return user;
}

DutyDayRecord Blank() {
  DutyDayRecord rec;
  std::memset(&rec, 0, sizeof rec);
  return rec;
}

// --- daily rows -----------------------------------------------------------------------

TEST(DailyRow, ColumnsByServerDutyType) {
  // One record is formatted for both server duty types, so the two expected rows differ only from
  // column 13 on.
  DutyDayRecord rec = Blank();
  rec.late = 10;
  rec.overtime = 90;
  rec.leaveType1 = kLeaveLate;
  rec.leaveType2 = kLeaveOvertime;
  rec.leaveHours2 = 0;
  rec.clockIn = 500;
  rec.clockOut = 1175;
  rec.work = 480;
  const int16_t punches[6] = {500, 720, 780, 0, 0, 1175};
  std::memcpy(rec.punch, punches, sizeof punches);
  rec.overtimeIn = 1080;
  rec.overtimeOut = 1140;
  rec.flags = kDutyComputed;
  const LeaveSettings leave = TestLeave();

  // For type 0, columns 13 to 18 are the six punches in their stored order, a zero punch staying
  // empty: 500, 720, 780, 0, 0, 1175 give 08:20, 12:00, 13:00, two empty texts and 19:35.
  std::optional<ReportRow> row = FormatDailyRow(7, TestUser("Ann", "E-7"), 0, rec, {}, leave, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->image, kDailyImagePlain);
  EXPECT_EQ(Texts(*row), (Row{"0007", "Ann", "E-7", "00:10", "", "01:30", "Late", "", "Overtime", "",
                              "08:20", "19:35", "08:00", "08:20", "12:00", "13:00", "", "", "19:35"}));

  // For type 1 the overtime span comes first, 1080 and 1140 as 18:00 and 19:00. The punches follow
  // in another order: 19:35 from punch[5] stands in column 16 and 13:00 from punch[2] in column
  // 17.
  row = FormatDailyRow(7, TestUser("Ann", "E-7"), 0, rec, {}, leave, 1);
  ASSERT_TRUE(row);
  EXPECT_EQ(Texts(*row), (Row{"0007", "Ann", "E-7", "00:10", "", "01:30", "Late", "", "Overtime", "",
                              "08:20", "19:35", "08:00", "18:00", "19:00", "", "19:35", "13:00", ""}));

  // Not clocked out: no clock-out and no work; clocked out with no work: "00:00".
  DutyDayRecord absent = Blank();
  absent.leaveType1 = kLeaveAbsent;
  absent.leaveHours1 = 8.0f;
  absent.flags = kDutyComputed;
  row = FormatDailyRow(12, TestUser("Bo", "E-12"), 0, absent, {}, leave, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(Texts(*row), (Row{"0012", "Bo", "E-12", "", "", "", "Absent", "  8.00", "", "", "", "", "",
                              "", "", "", "", "", ""}));
  // Clock-in and clock-out at the same minute, 1000 = 16 * 60 + 40, keep the work at zero while
  // there is a clock-out to show.
  absent.clockIn = 1000;
  absent.clockOut = 1000;
  row = FormatDailyRow(12, TestUser("Bo", "E-12"), 0, absent, {}, leave, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->columns[11], "16:40");
  EXPECT_EQ(row->columns[12], "00:00");
}

// Bit 0x02 outranks the others: 0xA2 and 0x23 both give image 5. Without it 0x20 gives 1, 0x80
// gives 3 and the two together (0xA0) give 4, while 0x01 alone changes nothing.
TEST(DailyRow, ImageByFlags) {
  const std::pair<uint8_t, int> cases[] = {
      {0x00, 0}, {0x01, 0}, {0x20, 1}, {0x80, 3}, {0xA0, 4}, {0x02, 5}, {0xA2, 5}, {0x23, 5}};
  for (const auto& [flags, image] : cases) EXPECT_EQ(DailyRowImage(flags), image) << int(flags);
}

TEST(DailyRow, UserAndAttendanceFilters) {
  struct FilterCase {
    const char* what;
    ReportOptions options;
    UserRecord user;
    uint16_t mark;
    int late;
    uint8_t leaveType1;
    bool listed;
  };
  // Builds options from a setter, so that a case names only the filters it switches on and the
  // rest keep their defaults.
  auto options = [](auto set) {
    ReportOptions o;
    set(o);
    return o;
  };
  // A department number above 255 does not fit in dep1 alone: 259 is 256 + 3, with the 3 in dep1
  // and the 256 carried by bit 0x40 of gender. For the second department the bit is 0x10, so dep2
  // = 2 reads as 258.
  UserRecord department259 = TestUser("Cy", "E-3");
  department259.dep1 = 3;
  department259.gender = 0x40;
  UserRecord secondDepartment = TestUser("Di", "E-4");
  secondDepartment.dep2 = 2;
  secondDepartment.gender = 0x10;
  UserRecord invalid = TestUser("Ed", "E-5");
  invalid.accMode = 10;
  // Two pairs of cases matter most. NeglOnly drops a late day, but NeglOnly with DelayOnly lists
  // it, so these filters add up instead of narrowing each other. The user of department 259 must
  // not match a search for 3, which a comparison of dep1 alone would let through.
  const FilterCase cases[] = {
      {"no filter", {}, TestUser("A", "1"), 0, 0, 0, true},
      {"absent only lists absence", options([](ReportOptions& o) { o.NeglOnly = 1; }),
       TestUser("A", "1"), 0, 0, kLeaveAbsent, true},
      {"absent only leaves out the late", options([](ReportOptions& o) { o.NeglOnly = 1; }),
       TestUser("A", "1"), 0, 5, kLeaveLate, false},
      {"late or absent lists the late",
       options([](ReportOptions& o) { o.NeglOnly = o.DelayOnly = 1; }), TestUser("A", "1"), 0, 5,
       kLeaveLate, true},
      {"early only leaves out the late", options([](ReportOptions& o) { o.EarlyOnly = 1; }),
       TestUser("A", "1"), 0, 5, kLeaveLate, false},
      {"department 259", options([](ReportOptions& o) { o.Department = 1, o.DepSel = 259; }),
       department259, 0, 0, 0, true},
      {"not department 3", options([](ReportOptions& o) { o.Department = 1, o.DepSel = 3; }),
       department259, 0, 0, 0, false},
      {"second department 258",
       options([](ReportOptions& o) { o.Department2 = 1, o.DepSel2 = 258; }), secondDepartment, 0,
       0, 0, true},
      {"a user without a name", options([](ReportOptions& o) { o.NullCard = 1; }), TestUser("", "1"),
       0, 0, 0, false},
      {"an invalid card", options([](ReportOptions& o) { o.InvalidCard = 1; }), invalid, 0, 0, 0,
       false},
      {"no search mark", options([](ReportOptions& o) { o.SimilarCheck = 1; }), TestUser("A", "1"),
       0, 0, 0, false},
      {"a search mark", options([](ReportOptions& o) { o.SimilarCheck = 1; }), TestUser("A", "1"),
       0x0002, 0, 0, true},
  };
  const LeaveSettings leave = TestLeave();
  for (const FilterCase& c : cases) {
    DutyDayRecord rec = Blank();
    rec.late = static_cast<int16_t>(c.late);
    rec.leaveType1 = c.leaveType1;
    // A row that the filters leave out comes back as an empty optional, not as a row of empty
    // texts.
    EXPECT_EQ(FormatDailyRow(1, c.user, c.mark, rec, c.options, leave, 0).has_value(), c.listed)
        << c.what;
  }
}

// A type with no entry in the settings must give an empty name, not a read past the names; the row
// itself is still listed.
TEST(DailyRow, LeaveTypeBeyondTheSettingsHasNoName) {
  DutyDayRecord rec = Blank();
  rec.leaveType1 = 255;
  rec.leaveType2 = 30;
  std::optional<ReportRow> row = FormatDailyRow(1, TestUser("A", "1"), 0, rec, {}, TestLeave(), 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->columns[6], "");
  EXPECT_EQ(row->columns[8], "");
}

TEST(DailyRow, RefreshedRowAfterAnEdit) {
  DutyDayRecord rec = Blank();
  rec.clockIn = 480;
  rec.clockOut = 1200;
  rec.work = 0;
  rec.overtime = 60;
  rec.overtimeIn = 1140;
  rec.overtimeOut = 1200;
  // Equal times in punch[4] and punch[5] mean a break of no length, and columns 15 and 16 are then
  // expected empty instead of showing 12:00 twice.
  rec.punch[4] = 720;
  rec.punch[5] = 720;  // no break taken
  rec.leaveType1 = kLeaveOvertime;
  rec.leaveType2 = 5;
  rec.leaveHours2 = 1.5f;
  const wxString longName(wxT('n'), 40);
  // Sorts by column number, so the comparison does not depend on the order in which the update
  // lists its columns.
  auto texts = [](const DailyRowUpdate& update) {
    std::vector<std::pair<size_t, std::string>> out;
    for (const auto& [column, text] : update.columns) out.emplace_back(column, text.utf8_string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Number and name are cut to their widths: "000012345" keeps its first 8 characters and the name
  // of 40 letters keeps 37. Column 12 is empty although the user clocked out, where FormatDailyRow
  // writes "00:00" for no work. Columns 17 and 18 are not in the update, so they stay as they
  // were.
  const std::vector<std::pair<size_t, std::string>> typeOne = {
      {0, "00001234"}, {1, std::string(37, 'n')}, {2, "E-1"},  {3, ""},      {4, ""},
      {5, "01:00"},    {6, "Overtime"},           {7, ""},     {8, "Personal"}, {9, "  1.50"},
      {10, "08:00"},   {11, "20:00"},             {12, ""},    {13, "19:00"}, {14, "20:00"},
      {15, ""},        {16, ""}};
  const DailyRowUpdate update =
      RefreshDailyRowTexts("000012345", longName, "E-1", rec, TestLeave(), 1);
  EXPECT_EQ(update.image, kDailyImageRefreshed);
  EXPECT_EQ(texts(update), typeOne);

  // Server duty type 0 leaves columns 13 to 18 as they were.
  for (const auto& [column, text] : texts(RefreshDailyRowTexts("0001", "A", "1", rec, TestLeave(), 0)))
    EXPECT_LT(column, 13u) << text;
}

// --- monthly rows ---------------------------------------------------------------------

class MonthlyRow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tables.leave = TestLeave();
    // Holiday lists hold month and day in neighbouring elements, so one date takes two entries.
    m_tables.dutyHolidays[0] = 1, m_tables.dutyHolidays[1] = 1;  // 1 January
    std::memset(&m_salary, 0, sizeof m_salary);
    // Weekday overtime up to 120 minutes is totalled apart from what goes beyond: 150 minutes
    // split into 120 and 30.
    m_salary.firstOvertimeMinutes = 120;
    m_salary.window1Start = 720;   // lunch: in by 12:00, out from 13:00
    m_salary.window1End = 780;
    m_salary.window2Start = 1140;  // overtime meal: out from 19:00
    m_salary.window2End = 1200;
  }
  // Adds to the fixture's totals on every call, even for a date already added. The year is fixed
  // at 2024, on which the expected weekdays depend.
  ReportRow Add(int month, int day, const DutyDayRecord& rec, int serverDutyType = 0) {
    return FormatMonthlyRow(month, day, 2024, rec, m_salary, m_tables, serverDutyType, m_totals);
  }

  AttendanceTables m_tables;
  SalaryRecord m_salary;
  MonthlyTotals m_totals;
};

TEST_F(MonthlyRow, DayRowAndItsTotals) {
  DutyDayRecord rec = Blank();
  rec.late = 5;
  rec.overtime = 150;
  rec.work = 475;
  rec.leaveType1 = kLeaveLate;
  rec.leaveType2 = kLeaveOvertime;
  rec.clockIn = 485;
  rec.clockOut = 1200;
  rec.punch[0] = 485;
  rec.punch[1] = 1200;
  EXPECT_EQ(Texts(Add(1, 2, rec)),
            (Row{"01/02 (二)", "00:05", "", "02:30", "07:55", "Late", "Overtime", "08:05", "20:00",
                 "08:05", "20:00", "", "", "", ""}));
  EXPECT_EQ(m_totals.lateMinutes, 5);
  EXPECT_EQ(m_totals.count[1], 1);
  // A late day has no leave hours, so its value goes up by one occurrence.
  EXPECT_FLOAT_EQ(m_totals.value[1], 1.0f);
  EXPECT_EQ(m_totals.weekdayOvertimeWithin, 120);
  EXPECT_EQ(m_totals.weekdayOvertimeBeyond, 30);
  // The day has both overtime minutes and an overtime leave line, yet counts once.
  EXPECT_EQ(m_totals.count[3], 1);
  EXPECT_EQ(m_totals.workMinutes, 475);
  EXPECT_EQ(m_totals.count[0], 1);
  // In at 485, before 720, and out at 1200, after 780, spans the lunch window; the same clock-out
  // is past 1140 and earns the overtime meal.
  EXPECT_EQ(m_totals.lunchDays, 1);
  EXPECT_EQ(m_totals.overtimeMealDays, 1);
  // Being late does not end full attendance here, because TestLeave lets only type 5 cost the
  // bonus.
  EXPECT_TRUE(m_totals.fullAttendance);
}

TEST_F(MonthlyRow, DayLabels) {
  const DutyDayRecord rec = Blank();
  EXPECT_EQ(Texts(Add(1, 1, rec))[0], "01/01 (一 *)");  // a Monday and a duty holiday
  EXPECT_EQ(Texts(Add(1, 7, rec))[0], "01/07 (日)");
  EXPECT_EQ(Texts(Add(1, 6, rec))[0], "01/06 (六)");
  // 30 February and month 13 do not exist, so no weekday can be worked out and the label takes a
  // fixed text in its place.
  EXPECT_EQ(Texts(Add(2, 30, rec))[0], "02/30 (地址)");
  EXPECT_EQ(Texts(Add(13, 1, rec))[0], "13/01 (地址)");
}

TEST_F(MonthlyRow, OvertimeByKindOfDay) {
  DutyDayRecord rec = Blank();
  rec.overtime = 60;
  Add(1, 6, rec);  // Saturday
  EXPECT_EQ(m_totals.weekendOvertime, 60);
  // A special holiday counts only when the list is loaded, and comes before the weekend.
  m_tables.specialHolidays[0] = 1, m_tables.specialHolidays[1] = 6;
  // The date is in the list but specialHolidayCount is still zero, so the overtime goes to the
  // weekend again: 60 + 60 = 120.
  Add(1, 6, rec);
  EXPECT_EQ(m_totals.weekendOvertime, 120);
  m_tables.specialHolidayCount = 1;
  Add(1, 6, rec);
  EXPECT_EQ(m_totals.holidayOvertime, 60);
  EXPECT_EQ(m_totals.weekendOvertime, 120);
  // All three days count as overtime from their minutes alone, as no leave line is set.
  EXPECT_EQ(m_totals.count[3], 3);
  EXPECT_EQ(m_totals.weekdayOvertimeWithin + m_totals.weekdayOvertimeBeyond, 0);
}

TEST_F(MonthlyRow, LeaveColumnsAndTheirTotals) {
  DutyDayRecord rec = Blank();
  rec.leaveType1 = 7;
  rec.leaveHours1 = 2.0f;
  rec.leaveType2 = 7;
  rec.leaveHours2 = 1.5f;
  ReportRow row = Add(1, 3, rec);
  // The row reaches to its last leave column in use: type 7 makes 17 columns, with an empty one
  // kept for type 5, while type 5 alone further down makes 16.
  ASSERT_EQ(row.columns.size(), 17u);
  EXPECT_EQ(row.columns[15], "");
  EXPECT_EQ(row.columns[16], "  3.50");  // both lines of the same type in its one column
  EXPECT_EQ(m_totals.count[7], 2);
  EXPECT_FLOAT_EQ(m_totals.value[7], 3.5f);
  EXPECT_TRUE(m_totals.fullAttendance);

  rec.leaveType1 = 5;
  rec.leaveHours1 = 4.0f;
  rec.leaveType2 = 6;  // not shown: totals only
  rec.leaveHours2 = 1.0f;
  row = Add(1, 4, rec);
  EXPECT_EQ(row.columns[15], "  4.00");
  EXPECT_EQ(row.columns.size(), 16u);
  EXPECT_FLOAT_EQ(m_totals.value[6], 1.0f);
  // Type 6 adds its hour to the value but not to the count.
  EXPECT_EQ(m_totals.count[6], 0);
  EXPECT_FALSE(m_totals.fullAttendance);
}

// A shown leave type without hours leaves its column empty, as a zero time or hours
// column of the row does; the day still counts for the type.
TEST_F(MonthlyRow, AShownLeaveTypeWithoutHoursLeavesItsColumnEmpty) {
  DutyDayRecord rec = Blank();
  rec.leaveType1 = 5;
  rec.leaveType2 = 7;
  ReportRow row = Add(1, 3, rec);
  ASSERT_EQ(row.columns.size(), 17u);
  EXPECT_EQ(row.columns[15], "");
  EXPECT_EQ(row.columns[16], "");
  EXPECT_EQ(m_totals.count[5], 1);
  EXPECT_EQ(m_totals.count[7], 1);
  // Hours on type 7 only: column 15 must stay as an empty text, or the 0.50 would move into the
  // column of type 5.
  rec.leaveHours2 = 0.5f;
  row = Add(1, 4, rec);
  EXPECT_EQ(row.columns[15], "");
  EXPECT_EQ(row.columns[16], "  0.50");
}

TEST_F(MonthlyRow, LeaveTypeBeyondTheCategoriesIsNotCounted) {
  DutyDayRecord rec = Blank();
  rec.leaveType1 = 255;
  rec.leaveHours1 = 8.0f;
  rec.leaveType2 = 30;
  rec.leaveHours2 = 8.0f;
  const MonthlyTotals before = m_totals;
  const ReportRow row = Add(1, 3, rec);
  EXPECT_EQ(row.columns[5], "");
  EXPECT_EQ(row.columns[6], "");
  // Comparing the whole struct also catches a count or value added under a wrong type.
  EXPECT_EQ(std::memcmp(&before, &m_totals, sizeof before), 0);
}

TEST_F(MonthlyRow, OvertimeMealByServerDutyType) {
  DutyDayRecord rec = Blank();
  rec.leaveType1 = kLeaveOvertime;
  rec.clockOut = 1100;  // before 19:00
  Add(1, 3, rec);
  EXPECT_EQ(m_totals.overtimeMealDays, 0);
  rec.overtimeIn = 1140;
  rec.overtimeOut = 1200;
  // Type 1 judges by the overtime span, not the clock-out, which is still 1100: 1140 to 1200
  // covers the whole meal window and counts.
  Add(1, 3, rec, 1);
  EXPECT_EQ(m_totals.overtimeMealDays, 1);
  // Ending at 1190, ten minutes before the window closes, earns no meal, so the total stays at 1.
  rec.overtimeOut = 1190;
  Add(1, 3, rec, 1);
  EXPECT_EQ(m_totals.overtimeMealDays, 1);
}

}  // namespace
}  // namespace vigil
