#pragma once
// The editor's progress bar and search text while a long operation (a search, a report,
// a range command, an import or export, a download) holds up the editor's thread: the
// operation calls Tick() as it goes, once per user, line or controller. A tick that comes
// at least kRepaintInterval after the last redraw steps the bar (starting over when it is
// full), draws both controls at once and lets the toolkit draw every other window, so
// the operator sees the work move and nothing on the screen is left unpainted until the
// operation ends. While an Operation lives the program is busy (widgets::BusyScope): no
// window takes input.
#include <chrono>
#include <functional>

#include "widgets/keep_drawn.h"

class wxWindow;

namespace vigil {

namespace widgets {
class ProgressBar;
}

class BusyProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kRepaintInterval{100};

  // `clock` empty: the steady clock.
  BusyProgress(widgets::ProgressBar& bar, wxWindow& searchText, Clock clock);

  void Tick();
  // Sleeps `milliseconds` in slices, ticking after each (the pause between a
  // controller's failed tries).
  void Pause(int milliseconds);
  // The end of an operation: the bar back at 0, drawn.
  void Reset();

  // One operation, from its start to its end (Reset), the program busy meanwhile.
  class Operation {
   public:
    explicit Operation(BusyProgress& busy) : m_busy(busy) {}
    ~Operation() { m_busy.Reset(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    BusyProgress& m_busy;
    widgets::BusyScope m_scope;
  };

 private:
  void Repaint();

  widgets::ProgressBar& m_bar;
  wxWindow& m_searchText;
  Clock m_clock;
  std::chrono::steady_clock::time_point m_lastRepaint{};
};

}  // namespace vigil
