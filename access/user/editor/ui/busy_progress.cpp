/*
 * Keeps the bar and search text moving during long work: Tick may be called at any rate, and Pause
 * cuts a sleep into slices so that ticks go on.
 */
#include "access/user/editor/ui/busy_progress.h"

#include "widgets/progress_bar.h"

#include <algorithm>
#include <thread>

namespace vigil {

BusyProgress::BusyProgress(widgets::ProgressBar& bar, wxWindow& searchText, Clock clock)
    : m_bar(bar), m_searchText(searchText), m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
}

void BusyProgress::Tick() {
  const auto now = m_clock();
  // An early tick leaves m_lastRepaint alone, so the interval runs from the last redraw.
  if (now - m_lastRepaint < kRepaintInterval) return;
  m_lastRepaint = now;
  m_bar.StepIt();
  Repaint();
}

void BusyProgress::Pause(int milliseconds) {
  while (milliseconds > 0) {
    // 250 ms become slices of 100, 100 and 50.
    const int slice = std::min(milliseconds, int(kRepaintInterval.count()));
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    milliseconds -= slice;
    Tick();
  }
}

void BusyProgress::Reset() {
  m_bar.SetValue(0);
  Repaint();
}

void BusyProgress::Repaint() {
  widgets::RepaintNow(m_bar);
  widgets::RepaintNow(m_searchText);
  widgets::KeepDrawn();
}

}  // namespace vigil
