#pragma once
// The row of one user in the daily attendance report.
#include "datastore/records/record_payroll.h"
#include "datastore/records/record_user.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/report_row.h"
#include "eventlog/view/report_options.h"

#include <optional>
#include <utility>
#include <vector>

namespace vigil {

constexpr size_t kDailyColumns = 19;

// Images of the daily rows by the record's flags.
constexpr int kDailyImagePlain = 0;
constexpr int kDailyImageEdited = 1;
constexpr int kDailyImageRefreshed = 2;
constexpr int kDailyImageLeave = 3;
constexpr int kDailyImageLeaveEdited = 4;
constexpr int kDailyImageLocked = 5;

int DailyRowImage(uint8_t flags);

// The row of `user` with the day record `rec`, or none when the user or attendance
// filters of the options leave the user out.
std::optional<ReportRow> FormatDailyRow(int user, const UserRecord& record, uint16_t searchMark,
                                        const DutyDayRecord& rec, const ReportOptions& options,
                                        const LeaveSettings& leave, int serverDutyType);

// The texts of a daily row after its record was edited: the item, name and employee
// number kept (at most 8, 37 and 37 characters), image kDailyImageRefreshed, and the
// times, leave names and hours of `rec`, a zero value emptying its column. The punch
// columns are not among the updates.
struct DailyRowUpdate {
  int image = kDailyImageRefreshed;
  std::vector<std::pair<size_t, wxString>> columns;
};
DailyRowUpdate RefreshDailyRowTexts(const wxString& item, const wxString& name,
                                    const wxString& employId, const DutyDayRecord& rec,
                                    const LeaveSettings& leave, int serverDutyType);

}  // namespace vigil
