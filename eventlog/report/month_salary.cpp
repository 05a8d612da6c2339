/*
 * Works out one user's month as a straight run of steps: earnings and deductions first, then the
 * gross, then the insurance shares, and last the net pay, which needs both the gross and the
 * employee's shares. The caller supplies finished month totals, since nothing here looks at single
 * days. Deductions and premiums are rounded to the configured decimals as they arise, while
 * overtime pay, gross and net pay are not rounded themselves. The result is then copied into the
 * flat record that the month's file stores.
 */
#include "eventlog/report/month_salary.h"

#include "eventlog/report/salary_rounding.h"

#include <algorithm>

namespace vigil {

namespace {

// Categories below 4 hold numbers of days, so a loop starting lower would add days to the leave
// hours.
constexpr int kFirstLeaveCategory = 4;
// The company's health share is paid for the average number of dependants.
constexpr float kCompanyHealthDependants = 1.7f;

// The grade is unsigned, so the upper test alone keeps the index inside the table.
float InsuredAmount(const float (&rates)[kInsuranceRateCount], uint8_t grade) {
  return grade < kInsuranceRateCount ? rates[grade] : 0.0f;
}

}  // namespace

MonthSalary ComputeMonthSalary(const MonthlyTotals& totals, const SalaryRecord& salary,
                               const LeaveSettings& leave,
                               const float (&insuranceRates)[kInsuranceRateCount]) {
  // RoundSalaryValue changes its argument in place; taking the value by copy lets the rounding
  // stand inside an expression.
  auto round = [&leave](float value) {
    RoundSalaryValue(value, leave.decimals);
    return value;
  };
  MonthSalary pay;
  // Minutes become hours by the float 60: 90 minutes at rate 1.5 and 200 an hour give 200 x 1.5 x
  // 1.5 = 450.
  pay.overtimePay = salary.hourlyPay * (salary.overtimeRate1 * totals.weekdayOvertimeWithin / 60.0f +
                                        salary.overtimeRate2 * totals.weekdayOvertimeBeyond / 60.0f +
                                        salary.holidayOvertimeRate * totals.holidayOvertime / 60.0f +
                                        salary.weekendOvertimeRate * totals.weekendOvertime / 60.0f);

  const int lateAndEarly = totals.lateMinutes + totals.earlyMinutes;
  // A day that is both late and left early counts twice here.
  const int lateAndEarlyDays = totals.count[1] + totals.count[2];
  // Minutes within the allowance cost nothing, however many days they fell on.
  const int overMinutes = lateAndEarly - int(salary.allowedLateMinutes);
  // With 20 late and 15 early minutes and 30 allowed, 5 minutes are charged. The inner max keeps a
  // negative rate from turning the deduction into pay.
  pay.lateDeduction = overMinutes > 0 ? round(std::max(0.0f, overMinutes * salary.lateDeductionPerMinute)) : 0.0f;

  float deductedHours = 0;
  for (int t = kFirstLeaveCategory; t < kLeaveCategories; ++t)
    if (leave.deducted[t]) deductedHours += totals.value[t];
  pay.leaveDeduction = round(salary.leaveDeductionPerHour * deductedHours);

  // Both limits are exclusive: with a limit of 3 days, the third late or early day loses the
  // bonus.
  if (totals.fullAttendance && lateAndEarly < salary.allowedLateMinutesTotal &&
      lateAndEarlyDays < salary.allowedLateCount)
    pay.bonus = salary.fullAttendanceBonus;
  pay.lunchAllowance = float(totals.lunchDays) * salary.lunchAllowance;
  pay.overtimeAllowance = float(totals.overtimeMealDays) * salary.overtimeMealAllowance;

  float items = 0;
  for (size_t i = 0; i < kMonthPayItems; ++i) {
    pay.payItems[i] = salary.fixedItems[i];
    items += salary.fixedItems[i];
  }
  pay.gross = items + pay.lunchAllowance + pay.bonus + pay.overtimeAllowance + pay.overtimePay -
              pay.leaveDeduction - pay.lateDeduction;

  pay.healthInsured = InsuredAmount(insuranceRates, salary.healthGrade);
  // The premium of one person is rounded before it is multiplied, so a rounded 300 with 2
  // dependants gives 900 before the special deduction.
  const float healthOne = round(pay.healthInsured * leave.healthPremiumRate * leave.healthEmployeeShare);
  pay.healthCompany = round(pay.healthInsured * leave.healthPremiumRate * leave.healthCompanyShare *
                            kCompanyHealthDependants);
  pay.dependants = std::min(leave.maxDependants, salary.dependants);
  pay.healthEmployee = round((pay.dependants + 1) * healthOne) - salary.healthSpecialDeduction;

  pay.labourInsured = InsuredAmount(insuranceRates, salary.labourGrade);
  pay.labourEmployee = round(pay.labourInsured * leave.labourPremiumRate * leave.labourEmployeeShare) -
                       salary.labourSpecialDeduction;
  pay.labourCompany = round(pay.labourInsured * leave.labourPremiumRate * leave.labourCompanyShare);
  pay.thirdEmployee = round(pay.labourInsured * leave.injuryPremiumRate * leave.injuryEmployeeShare);
  pay.thirdCompany = round(pay.labourInsured * leave.injuryPremiumRate * leave.injuryCompanyShare);

  pay.netPay = pay.gross - pay.healthEmployee - pay.labourEmployee - pay.thirdEmployee;
  return pay;
}

MonthlySalaryRecord ToMonthlySalaryRecord(const MonthSalary& pay) {
  // Zeroing the record first gives the reserved field a defined value in the file.
  MonthlySalaryRecord rec{};
  rec.netPay = pay.netPay;
  rec.overtimePay = pay.overtimePay;
  rec.lateDeduction = pay.lateDeduction;
  rec.leaveDeduction = pay.leaveDeduction;
  rec.fullAttendanceBonus = pay.bonus;
  rec.allowances = pay.lunchAllowance + pay.overtimeAllowance;
  rec.healthEmployee = pay.healthEmployee;
  rec.healthCompany = pay.healthCompany;
  rec.labourEmployee = pay.labourEmployee;
  rec.labourCompany = pay.labourCompany;
  rec.thirdEmployee = pay.thirdEmployee;
  rec.thirdCompany = pay.thirdCompany;
  rec.healthInsured = pay.healthInsured;
  rec.dependants = pay.dependants;
  rec.labourInsured = pay.labourInsured;
  return rec;
}

}  // namespace vigil
