/*
 * Lays out the foot of the monthly report as text rows. The hours and counts rows are filled side
 * by side, so that a column holds the same category in both, and they use the column positions of
 * the day rows. The salary rows take a finished MonthSalary and only format it, one title and one
 * amount to a row.
 */
#include "eventlog/report/month_summary.h"

#include "eventlog/report/attendance_text.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kHoursTitle = 10273;
constexpr uint32_t kCountsTitle = 10274;
constexpr int kFirstLeaveCategory = 4;
constexpr size_t kValueColumn = 4;

// Hours run on past a day: 1530 minutes become "25:30".
wxString HoursMinutes(int minutes) {
  return wxString::Format("%02d:%02d", minutes / 60, minutes % 60);
}

ReportRow ValueRow(const wxString& title, const wxString& value) {
  ReportRow row;
  row.Set(0, title);
  row.Set(kValueColumn, value);
  return row;
}

wxString Amount(float value) { return wxString::Format("%6.2f", double(value)); }
// The sign stands before the padded number, so 12.5 becomes "- 12.50".
wxString Deduction(float value) { return wxString::Format("-%6.2f", double(value)); }

}  // namespace

std::vector<ReportRow> MonthSummaryRows(const MonthlyTotals& totals, const LeaveSettings& leave) {
  ReportRow hours;
  hours.Set(0, LoadResString(kHoursTitle));
  hours.Set(1, HoursMinutes(totals.lateMinutes));
  hours.Set(2, HoursMinutes(totals.earlyMinutes));
  hours.Set(3, HoursMinutes(totals.weekdayOvertimeWithin + totals.weekdayOvertimeBeyond +
                            totals.holidayOvertime + totals.weekendOvertime));
  hours.Set(4, HoursMinutes(totals.workMinutes));
  ReportRow counts;
  counts.Set(0, LoadResString(kCountsTitle));
  counts.Set(1, wxString::Format("%03d", totals.count[1]));
  counts.Set(2, wxString::Format("%03d", totals.count[2]));
  counts.Set(3, wxString::Format("%03d", totals.count[3]));
  // Category 0, the working days, goes to column 4 because the day rows show work time there,
  // after late, early and overtime.
  counts.Set(4, wxString::Format("%03d", totals.count[0]));
  size_t column = kMonthlyLeaveColumn;
  // The column moves on only for a shown type, which leaves no gaps: with 4 and 6 shown and 5 not,
  // they take columns 15 and 16.
  for (int type = kFirstLeaveCategory; type < kLeaveCategories; ++type) {
    if (!IsShownLeaveType(leave, type)) continue;
    hours.Set(column, wxString::Format("%6.2f", double(totals.value[type])));
    counts.Set(column, wxString::Format("%03d", totals.count[type]));
    ++column;
  }
  return {hours, counts};
}

std::vector<ReportRow> MonthSalaryRows(const MonthSalary& pay, const SalaryRecord& salary,
                                       bool showInsurance) {
  std::vector<ReportRow> rows;
  for (size_t i = 0; i < kMonthPayItems; ++i) {
    // An item without a name gets no row, yet its amount is still part of the gross and the net
    // pay.
    const wxString name = LoadU16Field(salary.texts[i]);
    if (!name.empty()) rows.push_back(ValueRow(name, Amount(pay.payItems[i])));
  }
  rows.push_back(ValueRow(LoadResString(10249), Amount(pay.overtimePay)));
  rows.push_back(ValueRow(LoadResString(10246), Deduction(pay.lateDeduction)));
  // Early leave is deducted together with lateness above.
  rows.push_back(ValueRow(LoadResString(10248), Deduction(0.0f)));
  rows.push_back(ValueRow(LoadResString(10255), Deduction(pay.leaveDeduction)));
  rows.push_back(ValueRow(LoadResString(10330), Amount(pay.bonus)));
  rows.push_back(ValueRow(LoadResString(10331), Amount(pay.lunchAllowance)));
  rows.push_back(ValueRow(LoadResString(10332), Amount(pay.overtimeAllowance)));
  // This hides rows only; the net pay below has the employee's shares taken off either way.
  if (showInsurance) {
    rows.push_back(ValueRow(LoadResString(10348), Deduction(pay.healthEmployee)));
    rows.push_back(ValueRow(LoadResString(10350), Deduction(pay.labourEmployee)));
  }
  rows.push_back(ValueRow(LoadResString(10317), wxString::Format("%8.2f", double(pay.netPay))));
  return rows;
}

}  // namespace vigil
