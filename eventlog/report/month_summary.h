#pragma once
// The rows below the day rows of a monthly report: the hours and counts of the month,
// and the salary rows.
#include "datastore/records/record_payroll.h"
#include "eventlog/report/month_salary.h"
#include "eventlog/report/monthly_row.h"
#include "eventlog/report/report_row.h"

#include <vector>

namespace vigil {

// The hours row ("時數") and the counts row ("次數").
std::vector<ReportRow> MonthSummaryRows(const MonthlyTotals& totals, const LeaveSettings& leave);

// The pay items that have a name, overtime pay, the deductions, bonus, allowances, with
// `showInsurance` the employee's health and labour shares, and the net pay; each value
// in column 4.
std::vector<ReportRow> MonthSalaryRows(const MonthSalary& pay, const SalaryRecord& salary,
                                       bool showInsurance);

}  // namespace vigil
