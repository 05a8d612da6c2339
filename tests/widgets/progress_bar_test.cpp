// The self-drawn progress bar under X: moved and drawn with RepaintNow while the event
// loop does not run, as during work that holds up the window's thread, it shows each
// new length at once.
#include "gui_test_support.h"
#include "widgets/progress_bar.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <vector>

namespace vigil::widgets {
namespace {

// The length of the filled part on the bar's middle row, in pixels.
int FilledPixels(ProgressBar& bar) {
  const wxImage shown = test::CaptureWindow(&bar).ConvertToImage();
  const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  int filled = 0;
  for (int x = 0; x < shown.GetWidth(); ++x) {
    const int y = shown.GetHeight() / 2;
    if (wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)) == fill) ++filled;
  }
  return filled;
}

TEST(ProgressBar, RepaintNowShowsEachValueWithoutTheEventLoop) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "progress", wxDefaultPosition, wxSize(360, 80));
  auto* panel = new wxPanel(frame);
  auto* bar = new ProgressBar(panel, wxID_ANY, 50, wxPoint(10, 10), wxSize(302, 10));
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({frame, bar}));
  std::vector<int> lengths;
  for (const int value : {0, 10, 25, 50, 60, -3}) {
    bar->SetValue(value);
    RepaintNow(*bar);
    lengths.push_back(FilledPixels(*bar));
  }
  // 300 pixels inside the frame line: 6 per step; past either end the nearer end.
  EXPECT_EQ(lengths, (std::vector<int>{0, 60, 150, 300, 300, 0}));
  bar->SetValue(30);
  RepaintNow(*bar);
  test::SaveScreenshot(test::CaptureWindow(frame), "widgets-progress-bar");
  delete frame;
  test::DispatchPending();
}

}  // namespace
}  // namespace vigil::widgets
