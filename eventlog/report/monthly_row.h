#pragma once
// The row of one day in the monthly attendance report of one user, and the month's
// totals that each row adds to.
#include "datastore/records/record_payroll.h"
#include "eventlog/report/attendance_tables.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/report_row.h"

#include <cstdint>

namespace vigil {

// Categories of the per-category values and counts: 0 working days, 1 late days, 2
// early-leave days, 3 overtime days, 4 to 29 leave hours of that leave type.
struct MonthlyTotals {
  int32_t workMinutes = 0;
  int32_t lateMinutes = 0;
  int32_t earlyMinutes = 0;
  int32_t weekdayOvertimeWithin = 0;  // within the salary record's first overtime period
  int32_t weekdayOvertimeBeyond = 0;
  int32_t holidayOvertime = 0;
  int32_t weekendOvertime = 0;
  float value[kLeaveCategories] = {};
  int32_t count[kLeaveCategories] = {};
  int32_t lunchDays = 0;
  int32_t overtimeMealDays = 0;
  bool fullAttendance = true;
};

// The first column of the shown leave types.
constexpr size_t kMonthlyLeaveColumn = 15;

// The row of (month, day, year) with the user's day record `rec`; adds the day into
// `totals`. Leave types outside 0..29 get no name and no totals.
ReportRow FormatMonthlyRow(int month, int day, int year, const DutyDayRecord& rec,
                           const SalaryRecord& salary, const AttendanceTables& tables,
                           int serverDutyType, MonthlyTotals& totals);

}  // namespace vigil
