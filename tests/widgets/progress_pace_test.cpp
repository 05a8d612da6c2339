// Progress drawn at the pace of the eye (widgets/progress_pace.h) in real windows under X:
// a bar changed for every item holds each new value at once, is drawn at most once per
// interval of a stand-in clock and as it stands at the end (Flush); between its drawings
// a busy program's other windows are still drawn.
#include "gui_test_support.h"
#include "widgets/keep_drawn.h"
#include "widgets/progress_bar.h"
#include "widgets/progress_pace.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vigil::widgets {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// The length of the bar's filled part on its middle row, as the screen shows it.
int ShownLength(ProgressBar& bar) {
  const wxImage shown = test::CaptureWindow(&bar).ConvertToImage();
  const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  int filled = 0;
  for (int x = 0; x < shown.GetWidth(); ++x) {
    const int y = shown.GetHeight() / 2;
    if (wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)) == fill) ++filled;
  }
  return filled;
}

class ProgressPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "pace", wxDefaultPosition, wxSize(360, 120));
    auto* panel = new wxPanel(frame);
    bar = new ProgressBar(panel, wxID_ANY, 50, wxPoint(10, 10), wxSize(302, 10));
    // Another window of the program: drawing the bar's own window draws nothing of it.
    otherFrame = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(400, 0), wxSize(160, 80));
    other = new wxPanel(otherFrame, wxID_ANY, wxPoint(10, 10), wxSize(100, 40));
    for (wxWindow* window : {static_cast<wxWindow*>(bar), other}) {
      window->Bind(wxEVT_PAINT, [this, window](wxPaintEvent& event) {
        ++(window == bar ? barPaints : otherPaints);
        event.Skip();
      });
    }
    frame->Show();
    otherFrame->Show();
    ASSERT_TRUE(test::WaitForPaint({frame, bar, otherFrame, other}));
  }
  void TearDown() override {
    delete frame;
    delete otherFrame;
    test::DispatchPending();
  }

  wxFrame *frame = nullptr, *otherFrame = nullptr;
  ProgressBar* bar = nullptr;
  wxWindow* other = nullptr;
  int barPaints = 0, otherPaints = 0;
  TimePoint now = TimePoint{} + 1h;
};

TEST_F(ProgressPaceTest, ABarChangedPerItemIsDrawnOncePerIntervalAndAtTheEnd) {
  ProgressPace pace([this] { return now; });
  // Each step: the time it comes (ms after the start), the new value, whether the bar is
  // drawn by it, and the value the screen then shows (6 pixels a step).
  const struct {
    int at;
    int value;
    bool drawn;
    int shown;
  } steps[] = {
      {0, 1, true, 1},     // the first change is drawn at once
      {10, 2, false, 1},   {50, 3, false, 1}, {79, 4, false, 1},
      {80, 5, true, 5},    // an interval after the last drawing
      {81, 6, false, 5},   {150, 7, false, 5},
      {160, 8, true, 8},
  };
  const TimePoint start = now;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    now = start + std::chrono::milliseconds(step.at);
    const int paints = barPaints;
    bar->SetValue(step.value);
    pace.Changed(*bar);
    EXPECT_EQ(step.value, bar->GetValue()) << "the bar holds the true figure";
    EXPECT_EQ(step.drawn, barPaints > paints);
    EXPECT_EQ(6 * step.shown, ShownLength(*bar));
  }
  // Changes that come within the interval, then the end of the run.
  now = start + 170ms;
  bar->SetValue(9);
  pace.Changed(*bar);
  bar->SetValue(10);
  pace.Changed(*bar);
  EXPECT_EQ(6 * 8, ShownLength(*bar));
  pace.Flush();
  EXPECT_EQ(6 * 10, ShownLength(*bar)) << "the end is drawn as it stands";
  test::SaveScreenshot(test::CaptureWindow(frame), "widgets-progress-pace");
}

// A window's controls changed since the last drawing (a download window's two bars and
// its caption) are drawn together, in one drawing of the window: each drawing waits for
// the display, so the window is not drawn again for each of them.
TEST_F(ProgressPaceTest, TheControlsChangedInOneWindowAreDrawnInOneDrawingOfIt) {
  wxWindow* panel = bar->GetParent();
  auto* second = new ProgressBar(panel, wxID_ANY, 50, wxPoint(10, 30), wxSize(302, 10));
  auto* third = new ProgressBar(panel, wxID_ANY, 50, wxPoint(10, 50), wxSize(302, 10));
  int panelPaints = 0;
  panel->Bind(wxEVT_PAINT, [&panelPaints](wxPaintEvent& event) {
    ++panelPaints;
    event.Skip();
  });
  ASSERT_TRUE(test::WaitForPaint({panel, second, third}));
  ProgressPace pace([this] { return now; });
  bar->SetValue(1);
  pace.Changed(*bar);  // drawn now; the clock stands still from here on
  panelPaints = 0;
  const int barPaintsBefore = barPaints;
  for (ProgressBar* control : {bar, second, third}) {
    control->SetValue(20);
    pace.Changed(*control);
  }
  pace.Flush();
  EXPECT_GT(barPaints, barPaintsBefore);
  for (ProgressBar* control : {bar, second, third}) EXPECT_EQ(6 * 20, ShownLength(*control));
  EXPECT_LE(panelPaints, 1) << "the window was drawn again for each of its controls";
}

TEST_F(ProgressPaceTest, BetweenTheBarsDrawingsABusyProgramsOtherWindowsAreDrawn) {
  ProgressPace pace([this] { return now; });
  bar->SetValue(1);
  pace.Changed(*bar);  // drawn now; the clock stands still from here on
  BusyScope busy;
  other->Refresh();
  const int paints = otherPaints;
  const auto limit = std::chrono::steady_clock::now() + 5s;
  for (int value = 2; otherPaints == paints && std::chrono::steady_clock::now() < limit; value = value % 50 + 1) {
    bar->SetValue(value);
    pace.Changed(*bar);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_GT(otherPaints, paints) << "the other window was left undrawn";
}

}  // namespace
}  // namespace vigil::widgets
