#pragma once
// The statistics of a report period per user (work, lateness, early leave, overtime and
// the hours of each leave type over the days of the period) and the user's row.
#include "datastore/records/record_payroll.h"
#include "datastore/records/record_user.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/report_row.h"
#include "eventlog/view/report_options.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vigil {

// Category 0 work minutes, 1 late minutes, 2 early-leave minutes, 3 overtime minutes,
// 4 to 29 leave hours of that leave type; each with the number of days that added to it.
struct UserStatistics {
  float amount[kLeaveCategories] = {};
  int32_t days[kLeaveCategories] = {};
};

// The first column of the shown leave types.
constexpr size_t kStatisticsLeaveColumn = 8;

// Adds one day record: each of the four times when not 0, the leave hours of a leave
// type above 3 (types outside 0..29 add nothing).
void AddDayToStatistics(const DutyDayRecord& rec, UserStatistics& stats);

// Whether a category whose bit (1 << (category + 1)) is set in `reported` has a total
// other than 0.
bool HasReportedTotal(const UserStatistics& stats, uint32_t reported);

// The row of `user`, or none when the department, name or card filters leave the user
// out (the engine applies the search marks).
std::optional<ReportRow> FormatStatisticsRow(int user, const UserRecord& record,
                                             const UserStatistics& stats,
                                             const ReportOptions& options,
                                             const LeaveSettings& leave,
                                             const std::vector<wxString>& depNames);

}  // namespace vigil
