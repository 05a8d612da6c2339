/*
 * Moves the client's integer settings between the profile section "Settings", a SystemParameters
 * value and the running program's switches. One table of member pointers drives loading, range
 * checking and saving, so those steps treat the rows alike. Loading and saving apply no range
 * themselves; a caller has to ask FirstOutOfRange in between.
 */
#include "shell/settings/system_parameters.h"

#include "platform/profile.h"
#include "shell/shell_globals.h"

namespace vigil {

// Row order decides which bad value FirstOutOfRange reports first. A row fewer than the declared
// 19 would still compile and leave a null key and a null member pointer at the end.
const SystemParameterKey kSystemParameterKeys[19] = {
    {"ABA_NUM", &SystemParameters::abaNum, 0, 0, 1, true},
    {"ErrorConfirm", &SystemParameters::errorConfirm, 0, 0, 1, false},
    {"AlarmConfirm", &SystemParameters::alarmConfirm, 0, 0, 1, false},
    {"NodeDetail", &SystemParameters::nodeDetail, 0, 0, 1, false},
    {"AutoHiding", &SystemParameters::autoHiding, 0, 0, 1, false},
    {"WaitHiding", &SystemParameters::waitHiding, 30, 5, 1000, false},
    {"AUTOPOPUP", &SystemParameters::autoPopup, 1, 0, 1, true},
    {"HugeDoorGroupMode", &SystemParameters::hugeDoorGroupMode, 1, 0, 1, true},
    {"DutyType", &SystemParameters::dutyType, 0, 0, 1, false},
    {"DutyTime", &SystemParameters::dutyTime, 0, 0, 1, false},
    {"MonRepShowDaily", &SystemParameters::monRepShowDaily, 1, 0, 1, false},
    {"MonRepShowSalary", &SystemParameters::monRepShowSalary, 1, 0, 1, false},
    {"MonRepShowInsurance", &SystemParameters::monRepShowInsurance, 1, 0, 1, false},
    {"MDBRECORD", &SystemParameters::mdbRecord, 0, 0, 1, false},
    {"OvertimeBase", &SystemParameters::overtimeBase, 30, 1, 120, false},
    {"OverTimeSec1", &SystemParameters::overTimeSec1, 0, 0, 1440, false},
    {"OverTimeSec1Sub", &SystemParameters::overTimeSec1Sub, 0, 0, 1440, false},
    {"OverTimeSec2", &SystemParameters::overTimeSec2, 0, 0, 1440, false},
    {"OverTimeSec2Sub", &SystemParameters::overTimeSec2Sub, 0, 0, 1440, false}};

// A stored WaitHiding of 3 comes back as 3, and FirstOutOfRange then returns its row because 3 is
// below 5.
SystemParameters LoadSystemParameters(const Profile& profile, const SystemParameters& switches) {
  SystemParameters parameters;
  for (const SystemParameterKey& key : kSystemParameterKeys)
    parameters.*key.member = key.fromSwitch
                                 ? switches.*key.member
                                 : profile.GetProfileInt("Settings", key.key, key.defaultValue);
  return parameters;
}

const SystemParameterKey* FirstOutOfRange(const SystemParameters& parameters) {
  for (const SystemParameterKey& key : kSystemParameterKeys) {
    const int value = parameters.*key.member;
    if (value < key.min || value > key.max) return &key;
  }
  return nullptr;
}

wxString OutOfRangeMessage(const SystemParameterKey& key) {
  return wxString::Format("Please enter an integer between %d and %d.", key.min, key.max);
}

// The &= does not short-circuit, so one failed write still lets the later rows be written.
bool SaveSystemParameters(Profile& profile, const SystemParameters& parameters) {
  bool ok = true;
  for (const SystemParameterKey& key : kSystemParameterKeys)
    ok &= profile.WriteProfileInt("Settings", key.key, parameters.*key.member);
  return ok;
}

void ApplySystemParameterSwitches(const SystemParameters& parameters) {
  g_abaNum = parameters.abaNum;
  g_autoPopup = parameters.autoPopup;
  // This takes its values from the profile, not from `parameters`, so the save has to come first.
  LoadAlarmSettings();
}

}  // namespace vigil
