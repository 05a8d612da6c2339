#include "datastore/calendar.h"

#include "platform/calendar_date.h"

namespace vigil {

namespace {

// Days before 30 December 1989 in the day count below, so that date counts 0.
constexpr long long kEpochOffset = 726832;

int MonthLength(int month, int year) { return MonthDays(year, month); }

}  // namespace

bool CCalendar::IsLeapYear(int year) { return vigil::IsLeapYear(year); }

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
