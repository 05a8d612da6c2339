#pragma once
// The salary of one user's month from the totals of the monthly report's days: overtime
// pay, the late and leave deductions, bonus and allowances, the three insurances and the
// net pay, as stored in the month's salary file.
#include "datastore/records/record_payroll.h"
#include "eventlog/report/monthly_row.h"
#include "eventlog/report/monthly_salary_file.h"

namespace vigil {

// The pay items of the salary record that the month pays.
constexpr size_t kMonthPayItems = 10;

struct MonthSalary {
  float payItems[kMonthPayItems] = {};
  float overtimePay = 0;
  float lateDeduction = 0;   // never below 0
  float leaveDeduction = 0;
  float bonus = 0;
  float lunchAllowance = 0;
  float overtimeAllowance = 0;
  float gross = 0;
  float healthEmployee = 0, healthCompany = 0;
  float labourEmployee = 0, labourCompany = 0;
  float thirdEmployee = 0, thirdCompany = 0;
  float healthInsured = 0, labourInsured = 0;
  float dependants = 0;  // counted for the health insurance
  float netPay = 0;
};

// `decimals`: the leave settings' number of salary decimals. An insurance grade outside
// the 50 rates insures nothing.
MonthSalary ComputeMonthSalary(const MonthlyTotals& totals, const SalaryRecord& salary,
                               const LeaveSettings& leave,
                               const float (&insuranceRates)[kInsuranceRateCount]);

MonthlySalaryRecord ToMonthlySalaryRecord(const MonthSalary& pay);

}  // namespace vigil
