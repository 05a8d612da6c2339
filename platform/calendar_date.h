#pragma once
// Dates of the Gregorian calendar as year, month and day numbers: whether a date
// exists, and the day files and date columns named "YYYYMMDD". A date that does not
// exist (30 February, 31 April) is refused wherever it is read, never corrected into
// another day in silence.
#include <wx/string.h>

#include <optional>

namespace vigil {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A year divisible by 400, or by 4 and not by 100.
bool IsLeapYear(int year);
// Days of `month` of `year` (28 to 31); 0 for a month outside 1..12.
int MonthDays(int year, int month);
// Month 1..12 and day 1..its month's length.
bool DateExists(int year, int month, int day);

// Exactly eight digits "YYYYMMDD" as year, month and day, whether or not they name a
// date that exists; none otherwise.
std::optional<CalendarDate> ReadEightDigitDate(const wxString& text);
// The same, only when the date exists.
std::optional<CalendarDate> ReadDayName(const wxString& text);

// The refusal of a date that does not exist, naming what it is: "<what> 2030-02-30
// does not exist".
wxString MissingDateText(const wxString& what, int year, int month, int day);

}  // namespace vigil
