/*
 * Reads the attendance settings from the profile into a fresh rules object, with a default for a
 * key that is not set. Values are taken as stored; AdjustOvertime replaces an overtime base that
 * is not positive.
 */
#include "eventlog/report/attendance_rules.h"

#include "platform/profile.h"

namespace vigil {

AttendanceRules LoadAttendanceRules(const Profile& profile) {
  AttendanceRules rules;
  rules.dutyType = profile.GetProfileInt("Settings", "DutyType", 0);
  rules.dutyTime = profile.GetProfileInt("Settings", "DutyTime", 0);
  rules.overtimeBase = profile.GetProfileInt("Settings", "OvertimeBase", 30);
  rules.overtimeSec1 = profile.GetProfileInt("Settings", "OverTimeSec1", 0);
  rules.overtimeSec1Sub = profile.GetProfileInt("Settings", "OverTimeSec1Sub", 0);
  rules.overtimeSec2 = profile.GetProfileInt("Settings", "OverTimeSec2", 0);
  rules.overtimeSec2Sub = profile.GetProfileInt("Settings", "OverTimeSec2Sub", 0);
  return rules;
}

}  // namespace vigil
