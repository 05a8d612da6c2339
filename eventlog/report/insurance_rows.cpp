/*
 * Formats the lines of the insurance report and sums a user's months. The month records go both
 * into their own lines and, through AddToInsuranceTotals, into a record of sums that the total
 * line is made from. SetShares fills the share columns of both kinds of line, which keeps the
 * totals under the monthly amounts.
 */
#include "eventlog/report/insurance_rows.h"

#include "eventlog/report/attendance_text.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

// Pads on the left to at least six characters: 12.5 becomes " 12.50", while longer amounts are
// kept whole.
wxString Amount(float value) { return wxString::Format("%6.2f", double(value)); }

void SetShares(ReportRow& row, const MonthlySalaryRecord& rec) {
  row.Set(7, Amount(rec.healthEmployee));
  row.Set(9, Amount(rec.healthCompany));
  // Labour 100.5 and third 20.25 appear as one amount, 120.75.
  row.Set(11, Amount(rec.labourEmployee + rec.thirdEmployee));
  row.Set(12, Amount(rec.labourCompany + rec.thirdCompany));
}

}  // namespace

std::optional<ReportRow> FormatInsuranceUserRow(int user, const UserRecord& record,
                                                uint16_t searchMark, const ReportOptions& options,
                                                const std::vector<wxString>& depNames) {
  if (!PassesUserFilters(record, options, searchMark)) return std::nullopt;
  ReportRow row;
  row.Set(0, wxString::Format("%04d", user));
  row.Set(2, LoadU16Field(record.employId));
  row.Set(3, LoadU16Field(record.name));
  row.Set(4, LoadU16Field(record.alias));
  const size_t department = size_t(FirstDepartment(record));
  // A department without a name gives an empty cell instead of a read past the end of the vector.
  row.Set(5, department < depNames.size() ? depNames[department] : wxString());
  return row;
}

ReportRow FormatInsuranceMonthRow(int year, int month, const MonthlySalaryRecord& rec) {
  ReportRow row;
  row.Set(0, ".");
  // The widths are minimums, so 2024 and 3 give "2024/03".
  row.Set(1, wxString::Format("%02d/%02d", year, month));
  row.Set(6, Amount(rec.healthInsured));
  row.Set(8, wxString::Format("%4.1f", double(rec.dependants)));
  row.Set(10, Amount(rec.labourInsured));
  SetShares(row, rec);
  return row;
}

// Adds to what `totals` already holds, so it must be zeroed before a user's first month. Insured
// amounts and dependants are not summed.
void AddToInsuranceTotals(const MonthlySalaryRecord& rec, MonthlySalaryRecord& totals) {
  totals.netPay += rec.netPay;
  totals.healthEmployee += rec.healthEmployee;
  totals.healthCompany += rec.healthCompany;
  totals.labourEmployee += rec.labourEmployee;
  totals.labourCompany += rec.labourCompany;
  totals.thirdEmployee += rec.thirdEmployee;
  totals.thirdCompany += rec.thirdCompany;
}

ReportRow FormatInsuranceTotalRow(const MonthlySalaryRecord& totals) {
  ReportRow row;
  row.Set(0, "...");
  SetShares(row, totals);
  return row;
}

}  // namespace vigil
