/*
 * Adds day records up into totals per category and turns a user's totals into one row of text.
 * AddDayToStatistics runs once per day record, and HasReportedTotal and FormatStatisticsRow then
 * read the sums it left in UserStatistics. Categories below 4 hold minutes and print as hours and
 * minutes, the rest hold leave hours and print as decimals.
 */
#include "eventlog/report/statistics_row.h"

#include "eventlog/report/attendance_text.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

constexpr int kFirstLeaveCategory = 4;

void Add(UserStatistics& stats, int category, float amount) {
  stats.amount[category] += amount;
  stats.days[category] += 1;
}

// "hours:minutes*days" of the whole minutes. Taking the minutes from the fraction of
// the hour in floating point would show 1310 minutes as 21:49.
wxString MinutesAndDays(const char* format, float minutes, int32_t days) {
  // The cast drops a part of a minute. 1310 gives 1310 / 60 = 21 and 1310 % 60 = 50, so 21:50.
  const int whole = static_cast<int>(minutes);
  return wxString::Format(format, whole / 60, whole % 60, days);
}

}  // namespace

void AddDayToStatistics(const DutyDayRecord& rec, UserStatistics& stats) {
  if (rec.work != 0) Add(stats, 0, rec.work);
  if (rec.late != 0) Add(stats, 1, rec.late);
  if (rec.earlyLeave != 0) Add(stats, 2, rec.earlyLeave);
  if (rec.overtime != 0) Add(stats, 3, rec.overtime);
  // The leave type is itself the array index, so the range test keeps the access in bounds. A type
  // of 1 to 3 would otherwise add hours to the late, early-leave or overtime minutes.
  if (rec.leaveType1 >= kFirstLeaveCategory && rec.leaveType1 < kLeaveCategories)
    Add(stats, rec.leaveType1, rec.leaveHours1);
  if (rec.leaveType2 >= kFirstLeaveCategory && rec.leaveType2 < kLeaveCategories)
    Add(stats, rec.leaveType2, rec.leaveHours2);
}

bool HasReportedTotal(const UserStatistics& stats, uint32_t reported) {
  // Category 0 is tested by bit 1, so bit 0 of the mask has no effect here.
  for (int j = 0; j < kLeaveCategories; ++j)
    if ((reported & (uint32_t(1) << (j + 1))) && stats.amount[j] != 0.0f) return true;
  return false;
}

std::optional<ReportRow> FormatStatisticsRow(int user, const UserRecord& record,
                                             const UserStatistics& stats,
                                             const ReportOptions& options,
                                             const LeaveSettings& leave,
                                             const std::vector<wxString>& depNames) {
  // The filters run on a copy with the search switched off, so the caller's options stay as they
  // are.
  ReportOptions withoutSearch = options;
  withoutSearch.SimilarCheck = 0;
  if (!PassesUserFilters(record, withoutSearch, 0)) return std::nullopt;
  ReportRow row;
  row.Set(0, wxString::Format("%04d", user));
  row.Set(1, LoadU16Field(record.name));
  row.Set(2, LoadU16Field(record.employId));
  // As size_t a negative number becomes huge, so the one comparison below covers both ends and
  // gives an empty text.
  const size_t department = size_t(FirstDepartment(record));
  row.Set(3, department < depNames.size() ? depNames[department] : wxString());
  row.Set(4, MinutesAndDays("%4d:%02d*%03d", stats.amount[0], stats.days[0]));
  row.Set(5, MinutesAndDays("%2d:%02d*%02d", stats.amount[1], stats.days[1]));
  row.Set(6, MinutesAndDays("%2d:%02d*%02d", stats.amount[2], stats.days[2]));
  row.Set(7, MinutesAndDays("%3d:%02d*%02d", stats.amount[3], stats.days[3]));
  // The column moves on only for a shown type, so hidden types leave no gap: with 4 and 6 shown
  // and 5 hidden, they take columns 8 and 9.
  size_t column = kStatisticsLeaveColumn;
  for (int type = kFirstLeaveCategory; type < kLeaveCategories; ++type) {
    if (!IsShownLeaveType(leave, type)) continue;
    // 12.5 hours over 2 days print as " 12.50*02".
    row.Set(column++, wxString::Format("%6.2f*%02d", double(stats.amount[type]), stats.days[type]));
  }
  return row;
}

}  // namespace vigil
