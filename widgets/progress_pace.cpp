#include "widgets/progress_pace.h"

#include <algorithm>

#include "widgets/keep_drawn.h"

#include <wx/toplevel.h>

namespace vigil::widgets {

ProgressPace::ProgressPace(Clock clock) : m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
}

void ProgressPace::Changed(wxWindow& control) {
  if (std::find(m_pending.begin(), m_pending.end(), &control) == m_pending.end()) m_pending.push_back(&control);
  if (m_clock() - m_lastDrawn >= kRedrawInterval) Flush();
  KeepDrawn();
}

void ProgressPace::Flush() {
  // The controls are marked, then each window is drawn once with all of them: a drawing
  // waits for the display, and a window drawn for each of its controls drew its
  // background again each time.
  std::vector<wxWindow*> windows;
  for (wxWindow* control : m_pending) {
    control->Refresh();
    wxWindow* window = wxGetTopLevelParent(control);
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
  }
  for (wxWindow* window : windows) window->Update();
  m_pending.clear();
  m_lastDrawn = m_clock();
}

}  // namespace vigil::widgets
