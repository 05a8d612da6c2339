#pragma once
// Payroll records kept as files in both storage modes (the salary record of each user
// and the leave settings), the insurance amounts, and the department name lists.
#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr int kDepartmentCount = 500;
constexpr int kDepartmentNameChars = 32;
constexpr size_t kDepartmentListBytes = kDepartmentCount * kDepartmentNameChars * sizeof(char16_t);
using DepartmentNames = char16_t[kDepartmentCount][kDepartmentNameChars];

constexpr int kInsuranceRateCount = 50;
// The 50 default insurance amounts, in order.
extern const float kDefaultInsuranceRates[kInsuranceRateCount];

struct SalaryDate {
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

struct SalaryRecord {
  float hourlyPay;               // 0
  float overtimeRate1;           // 4
  float overtimeRate2;           // 8
  float holidayOvertimeRate;     // 12
  float weekendOvertimeRate;     // 16
  float lateDeductionPerMinute;  // 20
  uint8_t reserved24[4];         // 24
  float leaveDeductionPerHour;   // 28
  uint8_t reserved32[4];         // 32
  float lunchAllowance;          // 36
  float fullAttendanceBonus;     // 40
  float overtimeMealAllowance;   // 44
  uint8_t reserved48[4];         // 48
  float fixedItems[10];          // 52: the salary dialog edits the first nine
  uint8_t reserved92[8];         // 92
  float dependants;              // 100
  char16_t texts[12][12];        // 104: fixed-item names 0-9 (9 not edited by the salary
                                 // dialog), 10 bank branch, 11 account
  int32_t firstOvertimeMinutes;  // 392
  uint16_t allowedLateMinutes;   // 396
  uint8_t healthGrade;           // 398
  uint8_t labourGrade;           // 399
  SalaryDate hireDate;           // 400
  SalaryDate leaveDate;          // 404
  SalaryDate birthDate;          // 408
  float healthSpecialDeduction;  // 412
  float labourSpecialDeduction;  // 416
  uint8_t reserved420[32];       // 420
  int32_t allowedLateOrEarlyCount;  // 452
  int32_t allowedLateMinutesTotal;  // 456
  int32_t allowedLateCount;         // 460
  int32_t window1Start;          // 464
  int32_t window1End;            // 468
  int32_t window2Start;          // 472
  int32_t window2End;            // 476
  uint8_t reserved480[12];       // 480
};
static_assert(sizeof(SalaryRecord) == 492);
static_assert(offsetof(SalaryRecord, dependants) == 100);
static_assert(offsetof(SalaryRecord, texts) == 104);
static_assert(offsetof(SalaryRecord, firstOvertimeMinutes) == 392);
static_assert(offsetof(SalaryRecord, hireDate) == 400);
static_assert(offsetof(SalaryRecord, allowedLateOrEarlyCount) == 452);

constexpr int kSalaryRecords = 50000;
constexpr size_t kOldSalaryRecordBytes = 348;
constexpr uint64_t kSalaryFileBytes = uint64_t(kSalaryRecords) * sizeof(SalaryRecord);

void FillDefaultSalaryRecord(SalaryRecord& rec);
// An older 348-byte record: the numbers kept, the twelve ANSI texts widened (at most
// 11 characters each).
void ConvertOldSalaryRecord(SalaryRecord& rec, const uint8_t* old);

constexpr int kLeaveCategories = 30;

struct LeaveSettings {
  char16_t names[kLeaveCategories][10];  // 0: entry 0 stays empty
  int32_t costsBonus[kLeaveCategories];  // 600
  int32_t deducted[kLeaveCategories];    // 720
  int32_t shown[kLeaveCategories];       // 840
  uint8_t reserved960[600];              // 960
  uint8_t reserved1560[30];              // 1560
  uint16_t reserved1590;                 // 1590
  float healthCompanyShare;              // 1592
  float healthPremiumRate;               // 1596
  float healthEmployeeShare;             // 1600
  float labourCompanyShare;              // 1604
  float labourPremiumRate;               // 1608
  float labourEmployeeShare;             // 1612
  float injuryCompanyShare;              // 1616
  float injuryPremiumRate;               // 1620
  float injuryEmployeeShare;             // 1624
  int32_t decimals;                      // 1628
  float maxDependants;                   // 1632
};
static_assert(sizeof(LeaveSettings) == 1636);
static_assert(offsetof(LeaveSettings, reserved1590) == 1590);
static_assert(offsetof(LeaveSettings, healthCompanyShare) == 1592);

constexpr size_t kOldLeaveSettingsBytes = 1036;

// Defaults; the category names 1 to 13 come from the string table.
void FillDefaultLeaveSettings(LeaveSettings& settings);
void ConvertOldLeaveSettings(LeaveSettings& settings, const uint8_t* old);

}  // namespace vigil
