#pragma once
// The attendance of one user on one day: lateness, early leave, work, leave and
// overtime from the punch times of the record and the user's schedule.
#include "eventlog/report/attendance_rules.h"
#include "eventlog/report/duty_day_record.h"

namespace vigil {

// Overtime is rounded down to a multiple of this when "OvertimeBase" is not positive.
constexpr int kDefaultOvertimeBase = 30;

// Computes `rec` in place. A locked record is left as it is. `serverDutyType` 1 takes
// overtime from the overtime punches.
void ComputeDutyDay(DutyDayRecord& rec, const DaySchedule& schedule, const AttendanceRules& rules,
                    int serverDutyType);

// Overtime after the rounding and the two deductions of the rules; never below 0.
int AdjustOvertime(int overtime, const AttendanceRules& rules);

}  // namespace vigil
