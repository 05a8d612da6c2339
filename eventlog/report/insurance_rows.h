#pragma once
// The rows of the insurance report: a user's line, a line per month from the month's
// salary file, and the user's totals over the months.
#include "datastore/records/record_user.h"
#include "eventlog/report/monthly_salary_file.h"
#include "eventlog/report/report_row.h"
#include "eventlog/view/report_options.h"

#include <optional>
#include <vector>

namespace vigil {

// The user's line, or none when the filters of the options (search marks included)
// leave the user out.
std::optional<ReportRow> FormatInsuranceUserRow(int user, const UserRecord& record,
                                                uint16_t searchMark, const ReportOptions& options,
                                                const std::vector<wxString>& depNames);

// The line of (year, month): insured amounts, dependants and the shares; the labour
// columns include the third insurance.
ReportRow FormatInsuranceMonthRow(int year, int month, const MonthlySalaryRecord& rec);

// Adds the net pay and the six shares of a month into the user's totals.
void AddToInsuranceTotals(const MonthlySalaryRecord& rec, MonthlySalaryRecord& totals);

// The totals line of the four shares.
ReportRow FormatInsuranceTotalRow(const MonthlySalaryRecord& totals);

}  // namespace vigil
