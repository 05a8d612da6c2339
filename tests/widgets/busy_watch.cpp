#include "busy_watch.h"

#include <wx/frame.h>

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

const wxColour kCoverColour(0, 250, 250);

// Lets the work draw `draws` times.
void DrawTimes(int draws) {
  for (int i = 0; i < draws; ++i) {
    std::this_thread::sleep_for(kKeepDrawnInterval);
    KeepDrawn();
  }
}

}  // namespace

BusyWatch::BusyWatch(const wxRect& area, const wxPoint& click, wxWindow* watched)
    : m_area(area), m_click(click), m_watched(watched) {}

BusyWatch::~BusyWatch() {
  if (m_cover) m_cover->Destroy();
}

bool BusyWatch::Cover() {
  m_cover = new wxFrame(nullptr, wxID_ANY, "over", m_area.GetPosition(), m_area.GetSize(), wxBORDER_NONE);
  m_cover->SetBackgroundColour(kCoverColour);
  m_cover->Show();
  return WaitForPaint({m_cover});
}

void BusyWatch::operator()() {
  KeepDrawn();
  if (seen || !IsBusy()) return;
  seen = true;
  idleLook = m_watched->IsEnabled();
  m_cover->Hide();
  OwnDisplay own;
  const auto end = std::chrono::steady_clock::now() + kDrawLimit;
  while (!drawn && std::chrono::steady_clock::now() < end) {
    DrawTimes(1);
    picture = own.Picture(m_area);
    drawn = CountPixels(picture, kCoverColour) == 0;
  }
  if (!drawn) return;
  clicked = own.Click(m_click);
  DrawTimes(kDrawsAfterClick);
}

}  // namespace vigil::widgets::test
