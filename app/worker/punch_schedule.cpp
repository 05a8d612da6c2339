/*
 * Decides from the settings, the minute and the day's last run whether an export is due, and
 * records that minute when it is.
 */
#include "app/worker/punch_schedule.h"

namespace vigil {

PunchRun DecidePunchRun(const AttendanceSettings& settings, int minute, PunchRepeatState& state) {
  if (settings.checkAutoText == 0) return PunchRun::None;
  const int daily = settings.autoTextTime;
  const int period = settings.autoTextTimeRep;
  if (minute == daily) {
    state.lastRepeatMinute = minute;
    return PunchRun::Full;
  }
  if (settings.checkAutoTextRep == 0 || period <= 0 || minute < daily + period) return PunchRun::None;
  const bool onPeriod = (minute - daily) % period == 0;
  // Catches up a missed period: daily 600, period 30, last run 600 makes minute 645 due, and 660
  // again.
  const bool overdue = minute - state.lastRepeatMinute > period && minute > daily;
  if (!onPeriod && !overdue) return PunchRun::None;
  const bool dailyNotRun = state.lastRepeatMinute < daily;
  state.lastRepeatMinute = minute;
  return dailyNotRun ? PunchRun::Full : PunchRun::Incremental;
}

}  // namespace vigil
