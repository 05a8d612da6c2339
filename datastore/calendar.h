#pragma once
// The Gregorian calendar of the attendance and holiday code: the length of a month and
// the weekday of a date. Arguments are taken by reference because out-of-range values
// are corrected in the caller's variables.
namespace vigil {

class CCalendar {
 public:
  CCalendar() = default;
  virtual ~CCalendar() = default;

  // Weekday numbers, as in the weekday byte of an event record.
  static constexpr int kSunday = 1;
  static constexpr int kSaturday = 7;

  // A year divisible by 400, or by 4 and not by 100 (remainders with the year's sign).
  static bool IsLeapYear(int year);
  // Days of the month (28 to 31); a month outside 1..12 becomes 1.
  static int DaysInMonth(int& month, int& year);
  // Weekday 1 (Sunday) to 7 (Saturday). A month outside 1..12 becomes 1, a day outside
  // 1..31 becomes 1, then a day beyond the (corrected) month's length becomes 1.
  static int DayOfWeek(int& month, int& day, int& year);
};

}  // namespace vigil
