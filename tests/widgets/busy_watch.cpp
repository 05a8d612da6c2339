#include "busy_watch.h"

#include <wx/window.h>

#include <chrono>
#include <thread>

#include "own_display.h"
#include "widgets/keep_drawn.h"

namespace vigil::widgets::test {

namespace {

using namespace std::chrono_literals;

// A bound against a hang, far beyond what drawing a window takes.
constexpr auto kDrawLimit = 20s;
// Chances to draw after the click, for its events to reach the program.
constexpr int kDrawsAfterClick = 20;

// Lets the work draw `draws` times.
void DrawTimes(int draws) {
  for (int i = 0; i < draws; ++i) {
    std::this_thread::sleep_for(kKeepDrawnInterval);
    KeepDrawn();
  }
}

}  // namespace

BusyWatch::BusyWatch(wxWindow* cover, const wxColour& coverColour, const wxRect& area, const wxPoint& click,
                     wxWindow* watched)
    : m_cover(cover), m_coverColour(coverColour), m_area(area), m_click(click), m_watched(watched) {}

void BusyWatch::operator()() {
  KeepDrawn();
  if (++calls > 1) return;
  disabled = !m_watched->IsEnabled();
  m_cover->Hide();
  OwnDisplay own;
  const auto end = std::chrono::steady_clock::now() + kDrawLimit;
  while (!drawn && std::chrono::steady_clock::now() < end) {
    DrawTimes(1);
    picture = own.Picture(m_area);
    drawn = CountPixels(picture, m_coverColour) == 0;
  }
  if (!drawn) return;
  clicked = own.Click(m_click);
  DrawTimes(kDrawsAfterClick);
}

}  // namespace vigil::widgets::test
