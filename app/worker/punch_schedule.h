#pragma once
// When the scheduled punch export runs: at the daily export time a full run (yesterday
// again, then today so far), and with the repeat on, every repeat period after it an
// incremental run (only today's punches after the last one exported). A repeat that
// comes before the day's export has run is a full run.
#include "shell/settings/attendance_settings.h"

#include <cstdint>

namespace vigil {

enum class PunchRun { None, Full, Incremental };

// What the scheduled export remembers of the current day; a new day starts it afresh.
struct PunchRepeatState {
  int lastRepeatMinute = 0;  // minute of the day of the last full or repeat run
  int lastSecond = 0;        // second of the day of the last punch exported today
  uint64_t cursor = 0;       // the event reader's place after that punch
};

// The run due at `minute` (0..1439) of the day; updates `lastRepeatMinute` when one is.
// A repeat period of 0 or less means no repeat.
PunchRun DecidePunchRun(const AttendanceSettings& settings, int minute, PunchRepeatState& state);

}  // namespace vigil
