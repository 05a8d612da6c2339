#include "datastore/calendar.h"

namespace vigil {

namespace {

// Month lengths of a common year, indexed by month number (entry 0 unused). February
// is decided per call from the year asked, so concurrent callers never share it.
constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days before 30 December 1989 in the day count below, so that date counts 0.
constexpr long long kEpochOffset = 726832;

int MonthLength(int month, int year) {
  if (month == 2 && CCalendar::IsLeapYear(year)) return 29;
  return kMonthDays[month];
}

}  // namespace

bool CCalendar::IsLeapYear(int year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int CCalendar::DaysInMonth(int& month, int& year) {
  if (month < 1 || month > 12) month = 1;
  return MonthLength(month, year);
}

int CCalendar::DayOfWeek(int& month, int& day, int& year) {
  if (month < 1 || month > 12) month = 1;
  if (day < 1 || day > 31) day = 1;
  if (day > MonthLength(month, year)) day = 1;
  const long long y = year;
  long long n = 365 * y + (y - 1) / 400 + (y - 1) / 4 - (y - 1) / 100 - kEpochOffset;
  for (int m = 1; m < month; ++m) n += MonthLength(m, year);
  // The floored remainder keeps earlier dates on their true weekday too.
  const long long w = ((n + day + 1) % 7 + 7) % 7;
  return w == 0 ? 7 : static_cast<int>(w);
}

}  // namespace vigil
