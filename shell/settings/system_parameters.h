#pragma once
// The client's operating modes kept as integers in the profile section "Settings":
// event confirmation, automatic hiding and pop-up, card-number form, multi-area mode,
// attendance modes, monthly-report switches and overtime sections. Loaded for the
// system parameters dialog, checked against their ranges, written back, and then
// taken into the switches the live event code reads.
#include <wx/string.h>

namespace vigil {

class Profile;

struct SystemParameters {
  int abaNum = 0;              // "ABA_NUM"
  int errorConfirm = 0;        // "ErrorConfirm"
  int alarmConfirm = 0;        // "AlarmConfirm"
  int nodeDetail = 0;          // "NodeDetail"
  int autoHiding = 0;          // "AutoHiding"
  int waitHiding = 30;         // "WaitHiding": idle seconds, 5 to 1000
  int autoPopup = 1;           // "AUTOPOPUP"
  int hugeDoorGroupMode = 1;   // "HugeDoorGroupMode"
  int dutyType = 0;            // "DutyType": 0 weekly shift tables, 1 monthly
  int dutyTime = 0;            // "DutyTime": 0 by the shift table, 1 by the leaving time
  int monRepShowDaily = 1;     // "MonRepShowDaily"
  int monRepShowSalary = 1;    // "MonRepShowSalary"
  int monRepShowInsurance = 1; // "MonRepShowInsurance"
  int mdbRecord = 0;           // "MDBRECORD" (stored only)
  int overtimeBase = 30;       // "OvertimeBase": minutes, 1 to 120
  int overTimeSec1 = 0;        // "OverTimeSec1" and the rest: minutes, 0 to 1440
  int overTimeSec1Sub = 0;
  int overTimeSec2 = 0;
  int overTimeSec2Sub = 0;
};

// One value of the table: its key, member, default and range.
struct SystemParameterKey {
  const char* key;
  int SystemParameters::*member;
  int defaultValue;
  int min;
  int max;
  // Shown from the running program's switch, not read from the profile.
  bool fromSwitch;
};

// Every value, in the order it is written.
extern const SystemParameterKey kSystemParameterKeys[19];

// The profile's values with their defaults; the values shown from a switch are taken
// from `switches` instead.
SystemParameters LoadSystemParameters(const Profile& profile, const SystemParameters& switches);

// The first value out of its range, or null.
const SystemParameterKey* FirstOutOfRange(const SystemParameters& parameters);

// The validation message of a value out of range.
wxString OutOfRangeMessage(const SystemParameterKey& key);

// Writes every value; false when a write failed (the profile reports it).
bool SaveSystemParameters(Profile& profile, const SystemParameters& parameters);

// Sets the card-number and pop-up switches from `parameters` and re-reads the
// confirmation and automatic-hiding switches from the program-wide profile, restarting
// the idle countdown.
void ApplySystemParameterSwitches(const SystemParameters& parameters);

}  // namespace vigil
