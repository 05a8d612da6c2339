/*
 * Checks the minutes, leave types and flags that ComputeDutyDay leaves in one day's record, and
 * AdjustOvertime on its own. Times are minutes after midnight, so 480 is 08:00. A table of cases
 * pairs a schedule and a set of punches with the expected result; MakeRecord turns the punches
 * into a record, and the loop computes it and compares field by field. The last test computes a
 * record twice and expects identical bytes.
 */
#include "eventlog/report/attendance_compute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vigil {
namespace {

// 08:00 to 17:00 with a break 12:00 to 13:00, overtime from 18:00, 10 flex minutes:
// 480 planned minutes.
constexpr DaySchedule kOffice{480, 1020, 720, 780, 1080, 10, false};
// Break start and end both 0 mean no break: 480 to 1020 is a full 540 minutes.
constexpr DaySchedule kNoBreak{480, 1020, 0, 0, 1080, 10, false};
// Flex works in both directions: clocking in at 470 moves the end to 1010, while 450 counts only
// from 465, 15 before the start, with the end at 1005. Either way 540 minutes are worked.
constexpr DaySchedule kNoBreakFlex15{480, 1020, 0, 0, 1080, 15, false};
// The office hours on a day off: 600 to 900 less the 60-minute break gives 240 minutes, stored as
// overtime and not as work.
constexpr DaySchedule kHoliday{480, 1020, 720, 780, 1080, 10, true};
// A day off without planned times; having no punch here must not become an absence.
constexpr DaySchedule kRestDay{0, 0, 0, 0, 0, 0, true};

// Input of one case. A field left out is 0, which for a clock time means no punch. C++ wants
// designated initialisers in declaration order, so moving a field here breaks the cases that name
// it.
struct Punches {
  int clockIn = 0, clockOut = 0;
  uint8_t flags = 0;
  uint8_t leave1 = 0;
  float hours1 = 0;
  uint8_t leave2 = 0;
  float hours2 = 0;
  int overtimeIn = 0, overtimeOut = 0;
  int breakOut = 0, breakBack = 0;
  int work = 0, late = 0;
};

// Expected values, filled by position in the table. Several int fields sit side by side, so
// swapping two of them changes the expectations without a compile error.
struct Result {
  int late, early, overtime, work;
  uint8_t leave1;
  float hours1;
  uint8_t leave2;
  float hours2;
  uint8_t flags;
  int clockIn, clockOut;
};

struct Case {
  const char* rule;
  DaySchedule schedule;
  Punches in;
  Result out;
  AttendanceRules rules = {};
  int serverDutyType = 0;
};

// Zeroing the whole record first gives the fields not set here a known value, and lets records be
// compared byte by byte later.
DutyDayRecord MakeRecord(const Punches& p) {
  DutyDayRecord rec;
  std::memset(&rec, 0, sizeof rec);
  rec.clockIn = static_cast<int16_t>(p.clockIn);
  rec.clockOut = static_cast<int16_t>(p.clockOut);
  rec.flags = p.flags;
  rec.leaveType1 = p.leave1;
  rec.leaveHours1 = p.hours1;
  rec.leaveType2 = p.leave2;
  rec.leaveHours2 = p.hours2;
  rec.overtimeIn = static_cast<int16_t>(p.overtimeIn);
  rec.overtimeOut = static_cast<int16_t>(p.overtimeOut);
  rec.punch[4] = static_cast<int16_t>(p.breakOut);
  rec.punch[5] = static_cast<int16_t>(p.breakBack);
  rec.work = static_cast<int16_t>(p.work);
  rec.late = static_cast<int16_t>(p.late);
  return rec;
}

// Each section is a threshold followed by the minutes taken off: 60, 30 deducts 30 minutes from 60
// minutes of overtime on.
AttendanceRules Rules(int dutyTime, int base, int sec1, int sec1Sub, int sec2, int sec2Sub) {
  AttendanceRules rules;
  rules.dutyTime = dutyTime;
  rules.overtimeBase = base;
  rules.overtimeSec1 = sec1;
  rules.overtimeSec1Sub = sec1Sub;
  rules.overtimeSec2 = sec2;
  rules.overtimeSec2Sub = sec2Sub;
  return rules;
}

// C | LE is expected where entered leave is kept; an absence that was only presumed loses LE once
// the day is computed.
constexpr uint8_t C = kDutyComputed;
constexpr uint8_t LE = kDutyLeaveEntered;

// How late and early add up: in at 520 is 40 after 480, less 10 flex is 30 late, and the end moves
// to 1030; out at 900 is then 130 early, and 380 minutes less the break leave 320 of work. In at
// 800, the break comes off the lateness as well: 320 - 60 - 10 = 250. On the holiday, 600 to 1200
// gives 360 minutes up to 1020 plus 120 after 1080, so 480.
TEST(AttendanceCompute, EachRuleOnOneRecord) {
  // Result: late, early, overtime, work, leave 1, hours 1, leave 2, hours 2, flags,
  // clock-in, clock-out.
  const Case cases[] = {
      {"a locked record keeps its values",
       kOffice, {.clockIn = 600, .clockOut = 700, .flags = kDutyLocked, .late = 7},
       {7, 0, 0, 0, 0, 0, 0, 0, kDutyLocked, 600, 700}},
      {"late 08:20 with 10 flex minutes: 10 late, the end moves to 17:10",
       kNoBreak, {.clockIn = 500, .clockOut = 1030},
       {10, 0, 0, 530, kLeaveLate, 0, 0, 0, C, 500, 1030}},
      {"late into the break counts up to the break",
       kOffice, {.clockIn = 750, .clockOut = 1030},
       {230, 0, 0, 250, kLeaveLate, 0, 0, 0, C, 750, 1030}},
      {"late after the break leaves the break out",
       kOffice, {.clockIn = 800, .clockOut = 1030},
       {250, 0, 0, 230, kLeaveLate, 0, 0, 0, C, 800, 1030}},
      {"07:50 with 15 flex minutes: not late, the end moves to 16:50",
       kNoBreakFlex15, {.clockIn = 470, .clockOut = 1010},
       {0, 0, 0, 540, 0, 0, 0, 0, C, 470, 1010}},
      {"07:30 with 15 flex minutes counts from 07:45",
       kNoBreakFlex15, {.clockIn = 450, .clockOut = 1005},
       {0, 0, 0, 540, 0, 0, 0, 0, C, 450, 1005}},
      {"clock-out before clock-in is swapped",
       kOffice, {.clockIn = 1020, .clockOut = 480},
       {0, 0, 0, 480, 0, 0, 0, 0, C, 480, 1020}},
      {"leaving at 15:00 is 120 minutes early leave",
       kOffice, {.clockIn = 480, .clockOut = 900},
       {0, 120, 0, 360, kLeaveEarly, 0, 0, 0, C, 480, 900}},
      {"late and early on one day take both leave slots",
       kOffice, {.clockIn = 520, .clockOut = 900},
       {30, 130, 0, 320, kLeaveLate, 0, kLeaveEarly, 0, C, 520, 900}},
      {"counted to the clock-out with DutyTime",
       kNoBreak, {.clockIn = 480, .clockOut = 1050},
       {0, 0, 0, 570, 0, 0, 0, 0, C, 480, 1050}, Rules(1, 30, 0, 0, 0, 0)},
      {"overtime from 18:00: 95 minutes are stored as 90",
       kOffice, {.clockIn = 480, .clockOut = 1175},
       {0, 0, 90, 480, kLeaveOvertime, 0, 0, 0, C, 480, 1175}},
      {"overtime from 60 minutes on loses 30",
       kOffice, {.clockIn = 480, .clockOut = 1175},
       {0, 0, 60, 480, kLeaveOvertime, 0, 0, 0, C, 480, 1175}, Rules(0, 30, 60, 30, 0, 0)},
      {"an overtime base of 0 rounds to 30",
       kOffice, {.clockIn = 480, .clockOut = 1175},
       {0, 0, 90, 480, kLeaveOvertime, 0, 0, 0, C, 480, 1175}, Rules(0, 0, 0, 0, 0, 0)},
      {"a holiday's work is overtime",
       kHoliday, {.clockIn = 600, .clockOut = 900},
       {0, 0, 240, 0, kLeaveOvertime, 0, 0, 0, C, 600, 900}},
      {"a holiday's overtime adds the time after 18:00",
       kHoliday, {.clockIn = 600, .clockOut = 1200},
       {0, 0, 480, 0, kLeaveOvertime, 0, 0, 0, C, 600, 1200}},
      {"a holiday's overtime with DutyTime is the work to the clock-out",
       kHoliday, {.clockIn = 600, .clockOut = 1200},
       {0, 0, 540, 0, kLeaveOvertime, 0, 0, 0, C, 600, 1200}, Rules(1, 30, 0, 0, 0, 0)},
      {"server duty type 1 takes overtime from the overtime punches",
       kOffice, {.clockIn = 480, .clockOut = 1020, .overtimeIn = 1140, .overtimeOut = 1080},
       {0, 0, 60, 480, kLeaveOvertime, 0, 0, 0, C, 480, 1020}, {}, 1},
      {"no punch on a working day is absent for the planned hours",
       kOffice, {.breakOut = 700, .breakBack = 760, .work = 500},
       {0, 0, 0, 440, kLeaveAbsent, 8.0f, 0, 0, C, 0, 0}},
      {"no punch on a rest day is no leave",
       kRestDay, {},
       {0, 0, 0, 0, 0, 0, 0, 0, C, 0, 0}},
      {"a new record's presumed absence gives way to the punches",
       kOffice, {.clockIn = 480, .clockOut = 1020, .flags = LE, .leave1 = kLeaveAbsent},
       {0, 0, 0, 480, 0, 0, 0, 0, C, 480, 1020}},
      {"a new record without punches stays absent",
       kOffice, {.flags = LE, .leave1 = kLeaveAbsent},
       {0, 0, 0, 0, kLeaveAbsent, 8.0f, 0, 0, C, 0, 0}},
      {"half a day of entered leave shortens the planned work",
       kOffice, {.clockIn = 480, .clockOut = 720, .flags = LE, .leave1 = 5, .hours1 = 4.0f},
       {0, 0, 0, 240, 5, 4.0f, 0, 0, C | LE, 480, 720}},
      {"an entered absence with a punch becomes other leave",
       kOffice,
       {.clockIn = 480, .clockOut = 1020, .flags = LE, .leave1 = kLeaveAbsent, .hours1 = 8.0f,
        .leave2 = 5, .hours2 = 1.0f},
       {0, 0, 0, 480, kLeaveOther, 8.0f, 5, 1.0f, C | LE, 480, 1020}},
      {"leave types up to overtime carry no hours",
       kOffice,
       {.clockIn = 480, .clockOut = 1020, .flags = LE, .leave1 = kLeaveEarly, .hours1 = 3.0f,
        .leave2 = 6, .hours2 = 1.0f},
       {0, 0, 0, 480, kLeaveEarly, 0, 6, 1.0f, C | LE, 480, 1020}},
      {"without entered leave the leave types are cleared",
       kOffice, {.clockIn = 480, .clockOut = 1020, .leave1 = 7, .hours1 = 2.0f, .leave2 = 8},
       {0, 0, 0, 480, 0, 0, 0, 0, C, 480, 1020}},
  };
  // Four hours of entered leave take 240 from the planned 480 minutes, so leaving at 720 is not
  // early. On the absent day the expected work of 440 equals the stored 500 less the 60 minutes
  // between the break punches.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    DutyDayRecord rec = MakeRecord(c.in);
    ComputeDutyDay(rec, c.schedule, c.rules, c.serverDutyType);
    EXPECT_EQ(rec.late, c.out.late);
    EXPECT_EQ(rec.earlyLeave, c.out.early);
    EXPECT_EQ(rec.overtime, c.out.overtime);
    EXPECT_EQ(rec.work, c.out.work);
    EXPECT_EQ(rec.leaveType1, c.out.leave1);
    EXPECT_FLOAT_EQ(rec.leaveHours1, c.out.hours1);
    EXPECT_EQ(rec.leaveType2, c.out.leave2);
    EXPECT_FLOAT_EQ(rec.leaveHours2, c.out.hours2);
    EXPECT_EQ(rec.flags, c.out.flags);
    // Clock times are compared too because a reversed pair is written back in order: 1020 and 480
    // become 480 and 1020.
    EXPECT_EQ(rec.clockIn, c.out.clockIn);
    EXPECT_EQ(rec.clockOut, c.out.clockOut);
  }
}

// Rounding down to the base comes before the deduction: 95 becomes 90, then less 45 gives 45,
// whereas deducting first would leave 50 and round to 30. Only one section applies, or 95 would
// end at 15.
TEST(AttendanceCompute, OvertimeRoundingAndDeductions) {
  struct OvertimeCase {
    int overtime;
    AttendanceRules rules;
    int stored;
  };
  const OvertimeCase cases[] = {
      {95, Rules(0, 30, 0, 0, 0, 0), 90},
      {59, Rules(0, 30, 0, 0, 0, 0), 30},
      {95, Rules(0, 30, 60, 30, 0, 0), 60},
      {95, Rules(0, 30, 60, 30, 90, 45), 45},   // the second section is checked first
      {70, Rules(0, 30, 60, 30, 90, 45), 30},
      {95, Rules(0, 0, 0, 0, 0, 0), 90},        // no division by a zero base
      {95, Rules(0, -15, 0, 0, 0, 0), 90},
      {95, Rules(0, 1, 0, 0, 0, 0), 95},
      {40, Rules(0, 30, 10, 45, 0, 0), 0},      // a deduction never makes it negative
  };
  for (const OvertimeCase& c : cases)
    EXPECT_EQ(AdjustOvertime(c.overtime, c.rules), c.stored)
        << c.overtime << " base " << c.rules.overtimeBase << " sec1 " << c.rules.overtimeSec1;
}

TEST(AttendanceCompute, RecomputingGivesTheSameRecord) {
  // The view recomputes records it already computed; nothing may drift.
  DutyDayRecord rec = MakeRecord({.clockIn = 520, .clockOut = 1175});
  ComputeDutyDay(rec, kOffice, {}, 0);
  DutyDayRecord again = rec;
  // The second call starts from a record that already carries the computed flag and leave types of
  // the first. As no leave was entered, those types must be derived again, not taken as input.
  ComputeDutyDay(again, kOffice, {}, 0);
  // Comparing bytes also catches a change in a field that the table above does not check.
  EXPECT_EQ(std::memcmp(&rec, &again, sizeof rec), 0);
}

}  // namespace
}  // namespace vigil
