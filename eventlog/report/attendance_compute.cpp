#include "eventlog/report/attendance_compute.h"

#include <algorithm>

namespace vigil {

namespace {

// Puts `type` into the first free leave slot: the first when it is empty, else the
// second when it is empty and the first does not already hold `type`.
void TakeLeaveSlot(DutyDayRecord& rec, uint8_t type) {
  if (rec.leaveType1 == kLeaveNone)
    rec.leaveType1 = type;
  else if (rec.leaveType2 == kLeaveNone && rec.leaveType1 != type)
    rec.leaveType2 = type;
}

int16_t Minutes(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

int AdjustOvertime(int overtime, const AttendanceRules& rules) {
  const int base = rules.overtimeBase > 0 ? rules.overtimeBase : kDefaultOvertimeBase;
  overtime -= overtime % base;
  // A threshold of 0 is not set.
  if (rules.overtimeSec2 > 0 && overtime >= rules.overtimeSec2)
    overtime -= rules.overtimeSec2Sub;
  else if (rules.overtimeSec1 > 0 && overtime >= rules.overtimeSec1)
    overtime -= rules.overtimeSec1Sub;
  return std::max(overtime, 0);
}

void ComputeDutyDay(DutyDayRecord& rec, const DaySchedule& s, const AttendanceRules& rules,
                    int serverDutyType) {
  if (rec.flags & kDutyLocked) return;
  int planned = s.end - (s.breakEnd - s.breakStart) - s.start;

  // Clock-in and clock-out, in order; the effective start never lies before the
  // earliest start the flex minutes allow.
  if (rec.clockIn && rec.clockOut && rec.clockOut < rec.clockIn) std::swap(rec.clockIn, rec.clockOut);
  const int clockIn = rec.clockIn, clockOut = rec.clockOut;
  const int effectiveStart = clockIn ? std::max(clockIn, s.start - s.flex) : 0;

  // Leave entered by the operator reduces the planned work; an absence that was only
  // presumed (type 9 alone) is cleared so that the punches decide again.
  if (rec.flags & kDutyLeaveEntered) {
    if (rec.leaveType1 == kLeaveAbsent && rec.leaveType2 == kLeaveNone) {
      rec.leaveType1 = rec.leaveType2 = kLeaveNone;
      rec.leaveHours1 = rec.leaveHours2 = 0.0f;
      rec.flags &= static_cast<uint8_t>(~kDutyLeaveEntered);
    } else {
      planned -= static_cast<int>((rec.leaveHours1 + rec.leaveHours2) * 60);
    }
  } else {
    rec.leaveType1 = rec.leaveType2 = kLeaveNone;
  }

  // Lateness, and the end of the day, which moves with the arrival within the flex.
  int late = 0;
  int end = s.end;
  if (clockIn > s.start + s.flex) {
    rec.flags |= kDutyComputed;
    if (!s.dayOff) {
      if (effectiveStart <= s.breakStart)
        late = effectiveStart - s.start - s.flex;
      else if (effectiveStart <= s.breakEnd)
        late = s.breakStart - s.start - s.flex;
      else
        late = effectiveStart - s.start - s.flex - (s.breakEnd - s.breakStart);
      late = std::max(late, 0);
      end = s.end + s.flex;
      TakeLeaveSlot(rec, kLeaveLate);
    }
  } else if (clockIn < s.start) {
    end = s.end - std::min(s.start - clockIn, s.flex);
  } else {
    end = s.end + std::min(clockIn - s.start, s.flex);
  }
  rec.late = Minutes(late);
  const int overtimeStart = std::max(s.overtimeStart, end);

  if (clockOut) {
    rec.flags |= kDutyComputed;
    rec.earlyLeave = 0;
    rec.overtime = 0;
    const int breakOverlap =
        std::max(0, std::min(clockOut, s.breakEnd) - std::max(effectiveStart, s.breakStart));
    const int countedEnd = rules.dutyTime ? clockOut : std::min(clockOut, end);
    // Work is the time present; the leave hours already shortened the planned work.
    int work = std::max(0, countedEnd - effectiveStart - breakOverlap);
    if (!s.dayOff && work < planned - late) {
      rec.earlyLeave = Minutes(planned - late - work);
      TakeLeaveSlot(rec, kLeaveEarly);
    } else if (serverDutyType == 0) {
      int overtime = clockOut > overtimeStart ? clockOut - overtimeStart : 0;
      if (s.dayOff) {
        overtime = rules.dutyTime ? work : overtime + work;
        work = 0;
      }
      rec.overtime = Minutes(overtime);
    }
    rec.work = Minutes(work);
  }

  if (serverDutyType == 1) {
    if (rec.overtimeIn && rec.overtimeOut) {
      if (rec.overtimeOut < rec.overtimeIn) std::swap(rec.overtimeIn, rec.overtimeOut);
      rec.overtime = Minutes(rec.overtimeOut - rec.overtimeIn);
    } else {
      rec.overtime = 0;
    }
  }

  if (clockOut == 0 && effectiveStart == 0) {
    if (!(rec.flags & kDutyLeaveEntered)) {
      rec.flags |= kDutyComputed;
      rec.leaveType1 = s.dayOff ? kLeaveNone : kLeaveAbsent;
      rec.leaveHours1 = s.dayOff ? 0.0f : std::max(planned, 0) / 60.0f;
      rec.leaveType2 = kLeaveNone;
      rec.leaveHours2 = 0.0f;
      const int breakOut = rec.punch[4], breakBack = rec.punch[5];
      if (breakBack > breakOut && breakOut > 0 && rec.work > breakBack - breakOut)
        rec.work = Minutes(rec.work - (breakBack - breakOut));
    }
  } else {
    if (rec.leaveType1 == kLeaveAbsent) rec.leaveType1 = kLeaveOther;
    if (rec.leaveType2 == kLeaveAbsent) rec.leaveType2 = kLeaveOther;
  }

  if (rec.leaveType1 <= kLeaveOvertime) rec.leaveHours1 = 0.0f;
  if (rec.leaveType2 <= kLeaveOvertime) rec.leaveHours2 = 0.0f;

  if (rec.overtime > 0) {
    if (rec.leaveType1 == kLeaveNone)
      rec.leaveType1 = kLeaveOvertime;
    else if (rec.leaveType2 == kLeaveNone)
      rec.leaveType2 = kLeaveOvertime;
    rec.overtime = Minutes(AdjustOvertime(rec.overtime, rules));
  }
}

}  // namespace vigil
