// The user editor's progress during a long operation, on a driven clock: a tick steps
// the bar only when at least the redraw interval has passed since the bar's last step,
// and exactly that interval is enough.
#include "access/user/editor/ui/busy_progress.h"
#include "gui_test_support.h"
#include "widgets/progress_bar.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <chrono>
#include <iterator>

namespace vigil {
namespace {

using std::chrono::milliseconds;

TEST(BusyProgress, StepsOnceTheRedrawIntervalHasPassedAndNotBefore) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "busy", wxDefaultPosition, wxSize(360, 80));
  auto* panel = new wxPanel(frame);
  auto* bar = new widgets::ProgressBar(panel, wxID_ANY, 50, wxPoint(10, 10), wxSize(300, 8));
  auto* searchText = new wxTextCtrl(panel, wxID_ANY, "Ada", wxPoint(10, 30));
  frame->Show();
  ASSERT_TRUE(widgets::test::WaitForPaint({frame}));

  std::chrono::steady_clock::time_point now(std::chrono::hours(1));
  BusyProgress busy(*bar, *searchText, [&now] { return now; });
  // A whole second after the start is past the interval whatever came before: from
  // this tick on, the time since the last step is known.
  const struct {
    int advance;  // milliseconds since the tick before
    bool steps;
  } ticks[] = {
      {1000, true}, {99, false}, {1, true},  {0, false},   {60, false}, {39, false},
      {1, true},    {100, true}, {350, true}, {99, false}, {1, true},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    now += milliseconds(ticks[i].advance);
    const int before = bar->GetValue();
    busy.Tick();
    EXPECT_EQ(bar->GetValue(), ticks[i].steps ? before + 1 : before) << "tick " << i << ", +" << ticks[i].advance
                                                                     << " ms";
  }
  busy.Reset();
  EXPECT_EQ(bar->GetValue(), 0);
  delete frame;
  widgets::test::DispatchPending();
}

}  // namespace
}  // namespace vigil
