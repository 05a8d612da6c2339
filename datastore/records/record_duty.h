#pragma once
// Duty (shift) tables of the time attendance: 50 duties, each with a name, a weekly
// timetable and a timetable for each month. Times are minutes since midnight.
#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr int kDutyCount = 50;
constexpr int kDutyNameChars = 32;
constexpr size_t kDutyNamesBytes = kDutyCount * kDutyNameChars * sizeof(char16_t);
using DutyNames = char16_t[kDutyCount][kDutyNameChars];
constexpr int kMonthlyDutyDays = 31;

struct DutyWeeklyRecord {
  struct Day {
    uint16_t on, off, breakStart, breakEnd;
  };
  Day day[7];           // 0: weekday 1 (Sunday) to 7
  uint16_t ovtOn[7];    // 56: start of overtime per weekday
  uint16_t flexible;    // 70
  uint8_t unused[56];   // 72
};
static_assert(sizeof(DutyWeeklyRecord) == 128);
static_assert(offsetof(DutyWeeklyRecord, flexible) == 70);

struct DutyMonthlyRecord {
  struct Day {
    uint16_t on, breakStart, breakEnd, off, ovtOn;
  };
  Day day[31];          // 0: day of month 1 to 31
  uint16_t flexible;    // 310
};
static_assert(sizeof(DutyMonthlyRecord) == 312);

// The older weekly record, 44 bytes.
struct OldDutyWeeklyRecord {
  uint16_t onOff[7][2];
  uint16_t ovtOn[7];
  uint16_t flexible;
};
static_assert(sizeof(OldDutyWeeklyRecord) == 44);

// Defaults of a new table: 08:00-17:00, overtime from 18:00, flexible 15 minutes, a
// break 12:00-13:30 (weekly) or 12:00-13:00 (monthly).
void FillDefaultWeeklyDuty(DutyWeeklyRecord& rec);
void FillDefaultMonthlyDuty(DutyMonthlyRecord& rec);
// An older weekly record with the break 12:00-13:30.
void ConvertOldWeeklyDuty(const OldDutyWeeklyRecord& old, DutyWeeklyRecord& rec);

}  // namespace vigil
