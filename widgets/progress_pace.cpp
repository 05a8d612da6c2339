#include "widgets/progress_pace.h"

#include <algorithm>

#include "widgets/keep_drawn.h"
#include "widgets/progress_bar.h"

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
  for (wxWindow* control : m_pending) RepaintNow(*control);
  m_pending.clear();
  m_lastDrawn = m_clock();
}

}  // namespace vigil::widgets
