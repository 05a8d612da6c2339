/*
 * Checks the tables behind the attendance computation: the holiday lookup, what MakeAttendanceDay
 * finds out about a date, the schedule ScheduleFor picks for a group, and the rounding of salary
 * figures. A date first becomes an AttendanceDay, whose weekday or day of the month then selects
 * the times.
 */
#include "eventlog/report/attendance_tables.h"
#include "eventlog/report/salary_rounding.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

TEST(AttendanceTables, HolidayListLookup) {
  HolidayList list = {};
  // The list is flat, month then day for each holiday, so entries 10 and 11 form pair 5, the index
  // returned.
  list[0] = 1, list[1] = 1;        // 1 January at index 0
  list[10] = 10, list[11] = 10;    // 10 October at index 5
  list[20] = 0, list[21] = 7;      // an empty pair
  EXPECT_EQ(FindHoliday(list, 1, 1), 0);
  EXPECT_EQ(FindHoliday(list, 10, 10), 5);
  EXPECT_EQ(FindHoliday(list, 12, 25), std::nullopt);
  // A pair with month 0 is unused: it matches nothing even when asked for 0 and 7, and is not
  // counted.
  EXPECT_EQ(FindHoliday(list, 0, 7), std::nullopt);
  EXPECT_EQ(FindHoliday(list, 0, 0), std::nullopt);
  EXPECT_EQ(CountHolidays(list), 2);
}

TEST(AttendanceTables, DayOfAnAttendanceFile) {
  AttendanceTables tables;
  tables.dutyHolidays[0] = 2, tables.dutyHolidays[1] = 28;
  const AttendanceDay monday = MakeAttendanceDay(tables, 2024, 1, 1);
  EXPECT_EQ(monday.weekdayIndex, 1);
  EXPECT_FALSE(monday.dayOff);
  const AttendanceDay holiday = MakeAttendanceDay(tables, 2024, 2, 28);
  EXPECT_EQ(holiday.weekdayIndex, 3);
  EXPECT_TRUE(holiday.dayOff);
  EXPECT_EQ(MakeAttendanceDay(tables, 2024, 1, 7).weekdayIndex, 0);  // Sunday
}

TEST(AttendanceTables, ScheduleOfAGroupByDutyType) {
  AttendanceTables tables;
  DutyWeeklyRecord& weekly = tables.weekly[3];
  // Weekly times are start, end, break start, break end, while the monthly ones below hold the
  // break before the end; the schedule must come out right from both orders.
  weekly.day[1] = {480, 1020, 720, 780};  // Monday
  weekly.day[0] = {0, 0, 0, 0};           // Sunday
  weekly.ovtOn[1] = 1080;
  weekly.flexible = 15;
  DutyMonthlyRecord& monthly = tables.monthly[3];
  monthly.day[0] = {540, 720, 750, 1080, 1110};  // day 1: on, break, break end, off, overtime
  monthly.flexible = 5;
  const AttendanceDay monday = MakeAttendanceDay(tables, 2024, 1, 1);

  std::optional<DaySchedule> s = ScheduleFor(tables, 3, monday, 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, 480);
  EXPECT_EQ(s->end, 1020);
  EXPECT_EQ(s->breakStart, 720);
  EXPECT_EQ(s->breakEnd, 780);
  EXPECT_EQ(s->overtimeStart, 1080);
  EXPECT_EQ(s->flex, 15);
  EXPECT_FALSE(s->dayOff);

  s = ScheduleFor(tables, 3, MakeAttendanceDay(tables, 2024, 1, 7), 0);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->dayOff);  // start equals end

  tables.rules.dutyType = 1;
  s = ScheduleFor(tables, 3, monday, 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, 540);
  EXPECT_EQ(s->breakStart, 720);
  EXPECT_EQ(s->breakEnd, 750);
  EXPECT_EQ(s->end, 1080);
  EXPECT_EQ(s->overtimeStart, 1110);
  EXPECT_EQ(s->flex, 5);

  tables.rules.dutyType = 2;  // neither: every time is the server's duty type
  s = ScheduleFor(tables, 3, monday, 1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, 1);
  EXPECT_EQ(s->flex, 1);
  // Start and end are both 1, and equal times make a day off.
  EXPECT_TRUE(s->dayOff);

  tables.rules.dutyType = 0;
  // Group 48 still has a schedule; 49 and 255 get none.
  EXPECT_TRUE(ScheduleFor(tables, 48, monday, 0));
  EXPECT_FALSE(ScheduleFor(tables, 49, monday, 0));
  EXPECT_FALSE(ScheduleFor(tables, 255, monday, 0));
}

TEST(SalaryRounding, RoundsToTheSettingsDecimals) {
  struct RoundCase {
    float value;
    int decimals;
    float rounded;
  };
  // Halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2. Decimals outside 0 to 2 act
  // as the nearest limit, so 5 rounds like 2 and -1 like 0.
  const RoundCase cases[] = {
      {1234.567f, 0, 1235.0f}, {1234.567f, 1, 1234.6f}, {1234.567f, 2, 1234.57f},
      {-12.345f, 1, -12.3f},   {0.5f, 0, 0.0f},         {1.5f, 0, 2.0f},
      {1234.567f, 5, 1234.57f}, {1234.567f, -1, 1235.0f},
  };
  for (const RoundCase& c : cases) {
    float value = c.value;
    RoundSalaryValue(value, c.decimals);
    EXPECT_FLOAT_EQ(value, c.rounded) << c.value << " with " << c.decimals;
  }
}

}  // namespace
}  // namespace vigil
