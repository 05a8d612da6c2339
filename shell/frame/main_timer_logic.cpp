/*
 * Turns the local time into decisions for each tick, remembering the last day file and the second
 * after which plans are next repainted.
 */
#include "shell/frame/main_timer_logic.h"

#include "shell/operator_event.h"

namespace vigil {

namespace {
constexpr int kPlanRefreshSeconds = 120;
}

MainTimerLogic::MainTimerLogic(const wxDateTime& start) : m_lastDayFile(DayFileName(start)) {}

MainTimerLogic::Actions MainTimerLogic::OnTick(const wxDateTime& now) {
  Actions actions;
  const wxString today = DayFileName(now);
  if (today != m_lastDayFile) {
    m_lastDayFile = today;
    // A due second set late in the day, such as 86390 + 120 = 86510, would otherwise hold back
    // repaints on the new day.
    m_dueSecond = 0;
    actions.rollOver = true;
    actions.dayFile = today;
  }
  const int second = now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
  if (second > m_dueSecond) {
    m_dueSecond = second + kPlanRefreshSeconds;
    actions.redrawPlans = true;
  }
  return actions;
}

int MainTimerLogic::MillisecondsToNextTick(long long nowMs) {
  const int intoSecond = int(((nowMs % 1000) + 1000) % 1000);
  // 300 ms into a second gives 715; 5 ms gives 1010, cut to 10 below.
  const int wait = 1000 - intoSecond + kTickAfterSecondMs;
  // Within the margin after a second the tick due for it is now.
  return wait > 1000 ? wait - 1000 : wait;
}

}  // namespace vigil
