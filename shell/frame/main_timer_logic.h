#pragma once
// What the main window's one-second timer decides on each tick, given the local time:
// whether the event log rolls over to a new day and whether the floor plans are
// repainted. The window carries the decisions out.
#include <wx/datetime.h>
#include <wx/string.h>

namespace vigil {

class MainTimerLogic {
 public:
  struct Actions {
    bool rollOver = false;   // open the day file `dayFile`, close older single-day views
    wxString dayFile;        // "%04d%02d%02d.msg" of the new day
    bool redrawPlans = false;
  };

  // The day the program started on counts as handled, so the first roll-over is the
  // first tick of another date, however late that tick comes.
  explicit MainTimerLogic(const wxDateTime& start);

  Actions OnTick(const wxDateTime& now);

  // The wait from `nowMs` (milliseconds since the epoch) until the next tick, set just
  // after the next whole second: the clock's text then changes with the wall clock's
  // second, where a timer of a fixed period drifts and now and then shows a second
  // twice (a still clock for two seconds) or skips one.
  static constexpr int kTickAfterSecondMs = 15;
  static int MillisecondsToNextTick(long long nowMs);

  const wxString& LastDayFile() const { return m_lastDayFile; }
  int DueSecond() const { return m_dueSecond; }

 private:
  wxString m_lastDayFile;
  int m_dueSecond = 0;
};

}  // namespace vigil
