/*
 * Formats one day of a user's attendance and, in the same pass, adds it to the month's totals,
 * from which the salary and the summary rows are later worked out. Late, early, overtime and work
 * minutes come first, then the leave types, the punches, the leave hours and the lunch check.
 * Since the totals only accumulate, each day of the month must be passed once, starting from fresh
 * totals.
 */
#include "eventlog/report/monthly_row.h"

#include "datastore/calendar.h"
#include "eventlog/report/attendance_text.h"
#include "resources/string_table.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr uint32_t kNotADateLabel = 10372;
constexpr uint32_t kSundayLabel = 10374;

bool IsDate(int month, int day, int year) {
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= CCalendar::DaysInMonth(month, year);
}

bool IsLeaveCategory(int type) {
  return type >= 0 && type < kLeaveCategories;
}

// Whether a day with this leave type loses the full-attendance bonus.
bool BreaksFullAttendance(const LeaveSettings& leave, int type) {
  // The range test must come first, because the type comes from the day record and indexes the
  // table.
  return IsLeaveCategory(type) && leave.costsBonus[type] != 0;
}

// The column of a shown leave type: after the fixed ones, in type order.
size_t LeaveColumn(const LeaveSettings& leave, int type) {
  // A type with two shown types numbered below it gets column 15 + 2 = 17.
  size_t column = kMonthlyLeaveColumn;
  for (int below = 0; below < type; ++below)
    if (IsShownLeaveType(leave, below)) ++column;
  return column;
}

}  // namespace

ReportRow FormatMonthlyRow(int month, int day, int year, const DutyDayRecord& rec,
                           const SalaryRecord& salary, const AttendanceTables& tables,
                           int serverDutyType, MonthlyTotals& totals) {
  const LeaveSettings& leave = tables.leave;
  ReportRow row;
  row.columns.resize(kMonthlyLeaveColumn);

  const bool isDate = IsDate(month, day, year);
  int weekday = 0;
  if (isDate) {
    int m = month, d = day, y = year;
    weekday = CCalendar::DayOfWeek(m, d, y);
  }
  // The weekday strings are numbered in a row from Sunday, so weekday 3 takes 10374 + 2 = 10376.
  wxString label = LoadResString(isDate ? kSundayLabel + uint32_t(weekday - 1) : kNotADateLabel);
  if (FindHoliday(tables.dutyHolidays, month, day)) label += " *";
  row.Set(0, wxString::Format("%02d/%02d (%s)", month, day, label));

  if (rec.late != 0) {
    row.Set(1, MinutesText(rec.late));
    totals.lateMinutes += rec.late;
    totals.count[1] += 1;
    totals.value[1] += 1.0f;
  }
  if (rec.earlyLeave != 0) {
    row.Set(2, MinutesText(rec.earlyLeave));
    totals.earlyMinutes += rec.earlyLeave;
    totals.count[2] += 1;
    totals.value[2] += 1.0f;
  }

  if (rec.overtime != 0) {
    row.Set(3, MinutesText(rec.overtime));
    // A special holiday is tested before the weekend, so overtime on a holiday that falls on a
    // Sunday counts as holiday overtime only. The duty holidays merely put the star in the label.
    const bool holiday = tables.specialHolidayCount > 0 &&
                         FindHoliday(tables.specialHolidays, month, day).has_value();
    const bool weekend = weekday == CCalendar::kSunday || weekday == CCalendar::kSaturday;
    if (holiday) {
      totals.holidayOvertime += rec.overtime;
    } else if (weekend) {
      totals.weekendOvertime += rec.overtime;
    } else {
      // With a first period of 120, 150 minutes split into 120 within and 30 beyond. A negative
      // setting counts as 0, which puts all of them beyond.
      const int firstPeriod = std::max(salary.firstOvertimeMinutes, 0);
      totals.weekdayOvertimeWithin += std::min<int>(rec.overtime, firstPeriod);
      if (rec.overtime > firstPeriod) totals.weekdayOvertimeBeyond += rec.overtime - firstPeriod;
    }
    totals.count[3] += 1;
    totals.value[3] += 1.0f;
  }
  if (rec.work != 0) {
    row.Set(4, MinutesText(rec.work));
    totals.workMinutes += rec.work;
    totals.count[0] += 1;
    totals.value[0] += 1.0f;
  }

  row.Set(5, LeaveTypeName(leave, rec.leaveType1));
  row.Set(6, LeaveTypeName(leave, rec.leaveType2));
  // The flag is only ever cleared here, so one such day costs the bonus for the whole month.
  if (BreaksFullAttendance(leave, rec.leaveType1)) totals.fullAttendance = false;

  // Duty type 0 needs a clock-out at or after the start of window 2, type 1 an overtime pair that
  // spans the whole window; other types earn no meal day. Zero stands for a missing punch.
  if (rec.leaveType1 == kLeaveOvertime || rec.leaveType2 == kLeaveOvertime) {
    if (serverDutyType == 0) {
      if (rec.clockOut != 0 && rec.clockOut >= salary.window2Start) totals.overtimeMealDays += 1;
    } else if (serverDutyType == 1) {
      if (rec.overtimeIn != 0 && rec.overtimeOut != 0 && rec.overtimeIn <= salary.window2Start &&
          rec.overtimeOut >= salary.window2End)
        totals.overtimeMealDays += 1;
    }
  }

  row.Set(7, MinutesText(rec.clockIn));
  row.Set(8, MinutesText(rec.clockOut));
  // Duty type 1 shows the overtime pair first and swaps the last two punch pairs; both layouts
  // fill columns 9 to 14.
  const int16_t typeOne[6] = {rec.overtimeIn, rec.overtimeOut, rec.punch[4],
                              rec.punch[5],   rec.punch[2],    rec.punch[3]};
  const int16_t* punches = serverDutyType == 1 ? typeOne : rec.punch;
  for (size_t i = 0; i < 6; ++i) row.Set(9 + i, MinutesText(punches[i]));

  if (IsLeaveCategory(rec.leaveType1)) {
    // Hours are added even for a type that is not shown, because the leave deduction reads them;
    // the count is kept for shown types only.
    totals.value[rec.leaveType1] += rec.leaveHours1;
    if (IsShownLeaveType(leave, rec.leaveType1)) {
      totals.count[rec.leaveType1] += 1;
      // Hours of zero leave the column empty, as every hours column of the row.
      row.Set(LeaveColumn(leave, rec.leaveType1), HoursText(rec.leaveHours1));
    }
  }
  if (BreaksFullAttendance(leave, rec.leaveType2)) totals.fullAttendance = false;
  if (IsLeaveCategory(rec.leaveType2)) {
    totals.value[rec.leaveType2] += rec.leaveHours2;
    if (IsShownLeaveType(leave, rec.leaveType2)) {
      totals.count[rec.leaveType2] += 1;
      // Two leaves of one type share a column, so the second write carries the sum: 2 and 3.5
      // hours show as 5.5.
      const float hours = rec.leaveType2 == rec.leaveType1 ? rec.leaveHours1 + rec.leaveHours2
                                                           : rec.leaveHours2;
      row.Set(LeaveColumn(leave, rec.leaveType2), HoursText(hours));
    }
  }

  // Lunch is earned only when the clock pair covers all of window 1.
  if (rec.clockIn != 0 && rec.clockOut != 0 && rec.clockIn <= salary.window1Start &&
      rec.clockOut >= salary.window1End)
    totals.lunchDays += 1;
  return row;
}

}  // namespace vigil
