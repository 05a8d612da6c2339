#pragma once
// The rules of the attendance record editor's form: times as an hour list (0 to 47)
// and a minute list, −1 meaning no time; leave entries whose type carries no hours;
// the flags of a record stored by the editor.
#include "eventlog/report/duty_day_record.h"

#include <cstdint>

namespace vigil {

constexpr int kOnDutyHours = 48;
// Leave entries listed in the editor (the leave settings' first names).
constexpr int kOnDutyLeaveTypes = 28;
// Types 0 to 3 (none, late, early leave, overtime) carry no leave hours.
constexpr uint8_t kLastLeaveTypeWithoutHours = 3;

// The entries a stored time selects: minutes / 60 and minutes mod 60 (truncating), -1
// (nothing) for an entry outside the list; −1 minutes select hour 0 and no minute.
int HourSelection(int16_t minutes);
int MinuteSelection(int16_t minutes);
// The time of the two selections: hour × 60 + minute, a list without a selection
// counting as −1 (so hour 0 without a minute, as −1 is shown, gives −1 again).
int16_t TimeFromSelections(int hour, int minute);

// A leave entry from its list selection and hours: no selection keeps the stored type;
// a type without hours stores 0 hours.
void TakeLeaveEntry(uint8_t& type, float& hours, int selection, float enteredHours);

// Flags of a record the editor stores: computed and edited, and the lock as checked.
uint8_t StoredFlags(uint8_t flags, bool locked);

}  // namespace vigil
