#include "datastore/calendar.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

struct MonthCase {
  int month, year;
  int days;
  int correctedMonth;
};

TEST(Calendar, DaysInMonthWithLeapYearsAndMonthCorrection) {
  const MonthCase cases[] = {
      {2, 2000, 29, 2},  {2, 1900, 28, 2}, {2, 2024, 29, 2},  {2, 2023, 28, 2},
      {2, 2400, 29, 2},  {4, 2023, 30, 4}, {12, 2023, 31, 12}, {13, 2024, 31, 1},
      {0, 2024, 31, 1},  {-5, 2024, 31, 1},
  };
  for (const MonthCase& c : cases) {
    int month = c.month, year = c.year;
    EXPECT_EQ(CCalendar::DaysInMonth(month, year), c.days) << c.month << "/" << c.year;
    EXPECT_EQ(month, c.correctedMonth) << c.month << "/" << c.year;
    EXPECT_EQ(year, c.year);
  }
}

struct WeekdayCase {
  int month, day, year;
  int weekday;
  int correctedMonth, correctedDay;
};

TEST(Calendar, DayOfWeekWithCorrections) {
  const WeekdayCase cases[] = {
      {1, 1, 2024, 2, 1, 1},      // Monday
      {3, 1, 2024, 6, 3, 1},      // Friday, after a leap February
      {3, 1, 2023, 4, 3, 1},      // Wednesday, after a common February
      {12, 30, 1989, 7, 12, 30},  // Saturday, the first day of the count
      {12, 31, 1989, 1, 12, 31},  // Sunday
      {12, 29, 1989, 6, 12, 29},  // Friday, before the count starts
      {2, 30, 2024, 5, 2, 1},     // no 30 February: 1 February 2024, Thursday
      {2, 29, 2023, 4, 2, 1},     // no 29 February in 2023: Wednesday
      {5, 32, 2024, 4, 5, 1},     // 1 May 2024, Wednesday
      {5, 0, 2024, 4, 5, 1},
      {13, 15, 2024, 2, 1, 15},   // month becomes January: 15 January 2024, Monday
      {4, 31, 2024, 2, 4, 1},     // 1 April 2024, Monday
      {12, 12, 2026, 7, 12, 12},  // Saturday
  };
  for (const WeekdayCase& c : cases) {
    int month = c.month, day = c.day, year = c.year;
    EXPECT_EQ(CCalendar::DayOfWeek(month, day, year), c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(month, c.correctedMonth);
    EXPECT_EQ(day, c.correctedDay);
  }
}

TEST(Calendar, ConsecutiveDaysStepThroughTheWeek) {
  // Across years of every kind the weekday advances by one each day.
  int expected = 7;  // 30 December 1989
  for (int year = 1989; year <= 2101; ++year) {
    for (int month = (year == 1989 ? 12 : 1); month <= 12; ++month) {
      int m = month, y = year;
      const int days = CCalendar::DaysInMonth(m, y);
      for (int day = (year == 1989 ? 30 : 1); day <= days; ++day) {
        int mm = month, dd = day, yy = year;
        ASSERT_EQ(CCalendar::DayOfWeek(mm, dd, yy), expected) << year << "-" << month << "-" << day;
        expected = expected % 7 + 1;
      }
    }
  }
}

}  // namespace
}  // namespace vigil
