/*
 * Fills a caller's duty record completely, with default times or with those of an older weekly
 * record.
 */
#include "datastore/records/record_duty.h"

#include <cstring>

namespace vigil {

namespace {

constexpr uint16_t kOn = 480, kOff = 1020, kBreak = 720, kOvertime = 1080, kFlexible = 15;
constexpr uint16_t kWeeklyReturn = 810, kMonthlyReturn = 780;

}  // namespace

void FillDefaultWeeklyDuty(DutyWeeklyRecord& rec) {
  // Zeroes the 56 unused bytes, which nothing below sets.
  std::memset(&rec, 0, sizeof rec);
  for (int d = 0; d < 7; ++d) {
    rec.day[d] = {kOn, kOff, kBreak, kWeeklyReturn};
    rec.ovtOn[d] = kOvertime;
  }
  rec.flexible = kFlexible;
}

void FillDefaultMonthlyDuty(DutyMonthlyRecord& rec) {
  // Here `off` follows the break, unlike in the weekly day. These fields and `flexible` cover all
  // 312 bytes, so no memset is needed.
  for (auto& day : rec.day) day = {kOn, kBreak, kMonthlyReturn, kOff, kOvertime};
  rec.flexible = kFlexible;
}

void ConvertOldWeeklyDuty(const OldDutyWeeklyRecord& old, DutyWeeklyRecord& rec) {
  std::memset(&rec, 0, sizeof rec);
  for (int d = 0; d < 7; ++d) {
    // The old record holds no break times, so the defaults stand in.
    rec.day[d] = {old.onOff[d][0], old.onOff[d][1], kBreak, kWeeklyReturn};
    rec.ovtOn[d] = old.ovtOn[d];
  }
  rec.flexible = old.flexible;
}

}  // namespace vigil
