#pragma once
// The settings of the attendance computation (profile section "Settings") and the
// schedule of one user on one day, in minutes after midnight.
namespace vigil {

class Profile;

struct AttendanceRules {
  int dutyType = 0;      // "DutyType": 0 weekly shifts, 1 monthly shifts
  int dutyTime = 0;      // "DutyTime": nonzero counts work up to the clock-out
  int overtimeBase = 30; // "OvertimeBase": overtime is rounded down to a multiple
  int overtimeSec1 = 0, overtimeSec1Sub = 0;  // from Sec1 minutes on, Sec1Sub is taken off
  int overtimeSec2 = 0, overtimeSec2Sub = 0;  // likewise, checked first
};

AttendanceRules LoadAttendanceRules(const Profile& profile);

struct DaySchedule {
  int start = 0, end = 0;               // S, E
  int breakStart = 0, breakEnd = 0;     // BS, BE
  int overtimeStart = 0;                // L
  int flex = 0;                         // F
  bool dayOff = false;                  // S == E, or a duty holiday
};

}  // namespace vigil
