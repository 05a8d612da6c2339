/*
 * Checks and reads Gregorian dates in layers: the leap year rule feeds the month lengths, these
 * decide whether a date exists, and the eight-digit reader only splits digits, leaving that check
 * to ReadDayName.
 */
#include "platform/calendar_date.h"

namespace vigil {

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int MonthDays(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The range test must come before the table lookup; its 0 also makes DateExists refuse every day
  // of such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateExists(int year, int month, int day) { return day >= 1 && day <= MonthDays(year, month); }

std::optional<CalendarDate> ReadEightDigitDate(const wxString& text) {
  if (text.length() != 8) return std::nullopt;
  int digits[8];
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits[i] = int(text[i].GetValue() - '0');
  }
  // "20240229" gives 2024, 2 and 29.
  const CalendarDate date{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                          digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]};
  return date;
}

std::optional<CalendarDate> ReadDayName(const wxString& text) {
  const std::optional<CalendarDate> date = ReadEightDigitDate(text);
  if (!date || !DateExists(date->year, date->month, date->day)) return std::nullopt;
  return date;
}

wxString MissingDateText(const wxString& what, int year, int month, int day) {
  return wxString::Format("%s %04d-%02d-%02d does not exist", what, year, month, day);
}

}  // namespace vigil
