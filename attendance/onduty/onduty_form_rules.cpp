/*
 * Turns stored minutes into list entries and back, and settles what a leave entry and the flags
 * store; the functions share no state.
 */
#include "attendance/onduty/onduty_form_rules.h"

namespace vigil {

int HourSelection(int16_t minutes) {
  const int hour = minutes / 60;
  return hour >= 0 && hour < kOnDutyHours ? hour : -1;
}

int MinuteSelection(int16_t minutes) {
  const int minute = minutes % 60;
  return minute >= 0 ? minute : -1;
}

// Reverses the two selections: 1530 minutes show as hour 25 and minute 30, and 25 × 60 + 30 gives
// 1530 again.
int16_t TimeFromSelections(int hour, int minute) {
  if (hour < 0) hour = -1;
  if (minute < 0) minute = -1;
  return static_cast<int16_t>(hour * 60 + minute);
}

void TakeLeaveEntry(uint8_t& type, float& hours, int selection, float enteredHours) {
  if (selection >= 0) type = static_cast<uint8_t>(selection);
  hours = type <= kLastLeaveTypeWithoutHours ? 0.0f : enteredHours;
}

uint8_t StoredFlags(uint8_t flags, bool locked) {
  flags |= kDutyComputed | kDutyEdited;
  if (locked)
    flags |= kDutyLocked;
  else
    flags &= static_cast<uint8_t>(~kDutyLocked);
  return flags;
}

}  // namespace vigil
