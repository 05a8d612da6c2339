/*
 * Fills payroll records with defaults and converts their older narrow-text forms. Both conversions
 * clear the target, copy the number blocks whose layout is unchanged, and widen the texts between
 * them, which moves everything behind the texts to a higher offset. The offsets above each copy
 * therefore have to match the struct layouts in the header.
 */
#include "datastore/records/record_payroll.h"

#include "datastore/files/text_convert.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

#include <cstring>
#include <string_view>

namespace vigil {

const float kDefaultInsuranceRates[kInsuranceRateCount] = {
    15840,  16500,  17400,  18300,  19200,  20100,  21000,  21900,  22800,  24000,
    25200,  26400,  27600,  28800,  30300,  31800,  33300,  34800,  36300,  38200,
    40100,  42000,  43900,  45800,  48200,  50600,  53000,  55400,  57800,  60800,
    63800,  66800,  69800,  72800,  76500,  80200,  83900,  87600,  92100,  96600,
    101100, 105600, 110100, 115500, 120900, 126300, 131700, 137100, 142500, 147900};

namespace {

constexpr size_t kOldTextBytes = 12;
constexpr size_t kOldTextsOffset = 104;
constexpr size_t kOldTailOffset = 248;
constexpr size_t kTailOffset = offsetof(SalaryRecord, firstOvertimeMinutes);
// Both tails must be equally long, as they are copied in one piece: 348 - 248 = 492 - 392 = 100
// bytes.
static_assert(kOldSalaryRecordBytes - kOldTailOffset == sizeof(SalaryRecord) - kTailOffset);

// Names of leave categories 1 to 13: string ids 10259 to 10271.
constexpr uint32_t kFirstCategoryStringId = 10259;
// The one category that by default both costs the bonus and is deducted; its name is string 10267
// (10259 + 8).
constexpr int kAbsenceCategory = 9;

constexpr size_t kOldLeaveNameBytes = 10;
constexpr size_t kOldLeaveFlagsOffset = 300;
constexpr size_t kOldLeaveTailOffset = 960;
constexpr size_t kLeaveTailOffset = offsetof(LeaveSettings, reserved1560);

std::string_view Narrow(const uint8_t* bytes, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

void FillDefaultSalaryRecord(SalaryRecord& rec) {
  // Fields not set below, such as the hourly pay, the allowances and the texts, stay at zero.
  std::memset(&rec, 0, sizeof rec);
  rec.overtimeRate1 = 1.33f;
  rec.overtimeRate2 = 1.66f;
  rec.holidayOvertimeRate = 2.0f;
  rec.weekendOvertimeRate = 1.66f;
  rec.firstOvertimeMinutes = 120;
  rec.allowedLateMinutes = 30;
  rec.hireDate = {2001, 1, 1};
  rec.leaveDate = {2099, 1, 1};
  rec.birthDate = {2001, 1, 1};
  rec.allowedLateOrEarlyCount = 30;
  rec.allowedLateMinutesTotal = 15;
  rec.allowedLateCount = 3;
  rec.window1Start = 660;
  rec.window1End = 840;
  rec.window2Start = 1080;
  rec.window2End = 1140;
}

void ConvertOldSalaryRecord(SalaryRecord& rec, const uint8_t* old) {
  // Clearing comes first, so `old` must not point into `rec`; it must hold 348 bytes.
  std::memset(&rec, 0, sizeof rec);
  std::memcpy(&rec, old, kOldTextsOffset);
  // Text 11 goes from old offset 236 (104 + 11 * 12) to new offset 368 (104 + 11 * 24).
  for (int i = 0; i < 12; ++i)
    StoreU16Field(rec.texts[i], AnsiToWide(Narrow(old + kOldTextsOffset + i * kOldTextBytes,
                                                  kOldTextBytes)));
  std::memcpy(reinterpret_cast<uint8_t*>(&rec) + kTailOffset, old + kOldTailOffset,
              sizeof rec - kTailOffset);
}

void FillDefaultLeaveSettings(LeaveSettings& settings) {
  std::memset(&settings, 0, sizeof settings);
  // Entry 0 and entries 14 to 29 keep an empty name and are not shown.
  for (int i = 1; i <= 13; ++i) {
    StoreU16Field(settings.names[i], LoadResString(kFirstCategoryStringId + uint32_t(i - 1)));
    settings.shown[i] = 1;
  }
  settings.costsBonus[kAbsenceCategory] = 1;
  settings.deducted[kAbsenceCategory] = 1;
  settings.reserved1590 = 30;
  settings.healthCompanyShare = 0.6f;
  settings.healthPremiumRate = 0.0491f;
  settings.healthEmployeeShare = 0.3f;
  settings.labourCompanyShare = 0.7f;
  settings.labourPremiumRate = 0.095f;
  settings.labourEmployeeShare = 0.2f;
  settings.injuryCompanyShare = 1.0f;
  settings.injuryPremiumRate = 0.0036f;
  settings.injuryEmployeeShare = 0.0f;
  settings.decimals = 0;
  settings.maxDependants = 3.0f;
}

void ConvertOldLeaveSettings(LeaveSettings& settings, const uint8_t* old) {
  std::memset(&settings, 0, sizeof settings);
  for (int i = 0; i < kLeaveCategories; ++i)
    StoreU16Field(settings.names[i],
                  AnsiToWide(Narrow(old + i * kOldLeaveNameBytes, kOldLeaveNameBytes)));
  // The three flag tables follow each other in both forms.
  std::memcpy(reinterpret_cast<uint8_t*>(&settings) + offsetof(LeaveSettings, costsBonus),
              old + kOldLeaveFlagsOffset, 3 * sizeof settings.costsBonus);
  // The old tail of 76 bytes (1036 - 960) fills the struct from 1560 to its end at 1636. Old bytes
  // 660 to 959 are not carried over, so reserved960 stays zero.
  std::memcpy(reinterpret_cast<uint8_t*>(&settings) + kLeaveTailOffset, old + kOldLeaveTailOffset,
              kOldLeaveSettingsBytes - kOldLeaveTailOffset);
}

}  // namespace vigil
