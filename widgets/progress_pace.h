#pragma once
// Progress displays stepped once per item (a user, a frame, a controller) while work holds
// up the window's thread. Each change is taken by its control at once (a bar's value, a
// caption's text), so the control always holds the true figure; drawing it at once for
// every item would cost more than the work itself. A ProgressPace draws the changed
// controls at the pace of the eye instead: at most once every kRedrawInterval, and once
// more at the end of the run (Flush), the controls of one window together in one drawing
// of it. Every change still lets KeepDrawn keep the other windows drawn while the work
// is busy.
#include <chrono>
#include <functional>
#include <vector>

class wxWindow;

namespace vigil::widgets {

class ProgressPace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kRedrawInterval{80};

  // `clock` empty: the steady clock.
  explicit ProgressPace(Clock clock = {});
  ProgressPace(const ProgressPace&) = delete;
  ProgressPace& operator=(const ProgressPace&) = delete;

  // `control` (a child of a window that outlives this object) has changed: it is drawn
  // now when kRedrawInterval has passed since the last drawing, else with a later one.
  void Changed(wxWindow& control);
  // Draws every control changed since the last drawing, one drawing of each window that
  // holds them: the end of a run of steps.
  void Flush();

 private:
  std::vector<wxWindow*> m_pending;
  Clock m_clock;
  std::chrono::steady_clock::time_point m_lastDrawn{};
};

}  // namespace vigil::widgets
