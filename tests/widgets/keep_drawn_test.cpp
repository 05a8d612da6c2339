// Busy work on the main thread (widgets/keep_drawn.h) in real windows under X: the busy
// scope takes input from every shown window but the spared one and gives it back with
// the focus; KeepDrawn draws what was laid bare meanwhile, lets the clips' ticks pass and
// holds the other timers' ticks and the program's queued calls until the work ends; a
// click made while busy is dropped, not replayed afterwards; other threads are never
// busy and draw nothing.
#include "clip_builder.h"
#include "gui_test_support.h"
#include "own_display.h"
#include "test_support.h"
#include "widgets/animate_ctrl.h"
#include "widgets/keep_drawn.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace vigil::widgets {
namespace {

using namespace std::chrono_literals;

// A window painted in one colour that counts its paints.
class Painted : public wxWindow {
 public:
  Painted(wxWindow* parent, const wxColour& colour) : wxWindow(parent, wxID_ANY), m_colour(colour) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetBackground(wxBrush(m_colour));
      dc.Clear();
      ++paints;
    });
  }
  int paints = 0;

 private:
  wxColour m_colour;
};

// A timer owner whose ticks may come in the middle of busy work.
class PassingHandler : public wxEvtHandler, public TicksWhileBusy {};

// Work on the main thread that takes no events of its own: `step` (KeepDrawn, say) over
// and over until `done` holds or `limit` has passed. Whether `done` held.
bool WorkUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& step = [] { KeepDrawn(); }) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    step();
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

void WorkFor(std::chrono::milliseconds length) { WorkUntil([] { return false; }, length); }

class KeepDrawnTest : public ::testing::Test {
 protected:
  wxFrame* NewFrame(const wxPoint& at, const wxSize& size) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "busy", at, size, wxBORDER_NONE);
    m_frames.push_back(frame);
    return frame;
  }
  void TearDown() override {
    for (wxFrame* frame : m_frames) delete frame;
    test::DispatchPending();
  }
  std::vector<wxFrame*> m_frames;
};

TEST_F(KeepDrawnTest, ScopesTakeInputFromShownWindowsButTheSparedOneAndGiveItBackWithTheFocus) {
  wxFrame* worked = NewFrame({20, 20}, {200, 100});
  auto* button = new wxButton(worked, wxID_ANY, "Work");
  wxFrame* spared = NewFrame({240, 20}, {200, 100});
  wxFrame* off = NewFrame({20, 140}, {200, 100});
  wxFrame* hidden = NewFrame({240, 140}, {200, 100});
  for (wxFrame* frame : {worked, spared, off}) frame->Show();
  off->Disable();
  ASSERT_TRUE(test::WaitForPaint({worked, spared, off}));
  button->SetFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return wxWindow::FindFocus() == button; }));

  EXPECT_FALSE(IsBusy());
  {
    BusyScope outer(spared);
    EXPECT_TRUE(IsBusy());
    EXPECT_FALSE(worked->IsEnabled());
    EXPECT_TRUE(spared->IsEnabled());
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_TRUE(hidden->IsEnabled());
    {
      // An inner scope changes nothing, whatever it spares.
      BusyScope inner(worked);
      EXPECT_FALSE(worked->IsEnabled());
      EXPECT_TRUE(spared->IsEnabled());
    }
    EXPECT_TRUE(IsBusy());
    EXPECT_FALSE(worked->IsEnabled());
    // Another thread is never busy, and its scope disables nothing.
    bool busyThere = true;
    std::thread([&] {
      BusyScope there;
      busyThere = IsBusy();
      KeepDrawn();
    }).join();
    EXPECT_FALSE(busyThere);
    EXPECT_TRUE(spared->IsEnabled());
  }
  EXPECT_FALSE(IsBusy());
  EXPECT_TRUE(worked->IsEnabled());
  EXPECT_TRUE(spared->IsEnabled());
  EXPECT_FALSE(off->IsEnabled());  // disabled before, stays so
  EXPECT_EQ(wxWindow::FindFocus(), button);
  std::thread([&] { BusyScope there; }).join();
  EXPECT_TRUE(worked->IsEnabled());
}

// A window laid bare by another one going is drawn while busy work calls KeepDrawn, and
// only then: without a scope KeepDrawn does nothing.
TEST_F(KeepDrawnTest, WhatIsLaidBareIsDrawnWhileBusy) {
  const wxColour green(30, 170, 60), red(220, 20, 20);
  wxFrame* under = NewFrame({40, 40}, {300, 200});
  auto* painted = new Painted(under, green);
  under->Show();
  ASSERT_TRUE(test::WaitForPaint({painted}));
  wxFrame* cover = NewFrame({60, 60}, {200, 120});
  auto* coverPainted = new Painted(cover, red);
  cover->Show();
  ASSERT_TRUE(test::WaitForPaint({coverPainted}));
  const int paintsBefore = painted->paints;
  ASSERT_GT(test::CountPixels(test::CaptureWindow(painted).ConvertToImage(), red), 0);

  cover->Hide();
  WorkFor(300ms);
  EXPECT_EQ(painted->paints, paintsBefore);
  {
    BusyScope busy;
    EXPECT_TRUE(WorkUntil([&] { return painted->paints > paintsBefore; }, 10s));
    // The last paint reaches the screen at the next chance to draw.
    WorkFor(3 * kKeepDrawnInterval);
    const wxImage picture = test::CaptureWindow(painted).ConvertToImage();
    test::SaveScreenshot(wxBitmap(picture), "widgets-keep-drawn-laid-bare");
    EXPECT_EQ(test::CountPixels(picture, red), 0);
    EXPECT_EQ(test::CountPixels(picture, green), picture.GetWidth() * picture.GetHeight());
  }
}

// While busy work lets the toolkit draw, a clip's ticks and those of an owner made for
// it come; other timers' ticks and the program's queued calls wait until the work has
// ended (a one-shot timer's tick comes once, afterwards).
TEST_F(KeepDrawnTest, OnlyTheClipsAndMarkedTimersTickWhileBusy) {
  vigil::test::TempDir dir;
  const std::string clipPath = dir.File("clip.avi");
  vigil::test::WriteFileBytes(clipPath, config::AviClipTree(test::TestClip(test::ClipForm::kRle8, 48, 24, 6, 20000)).Bytes());
  wxFrame* frame = NewFrame({40, 40}, {200, 100});
  auto* clip = new CAnimateCtrl(frame, wxID_ANY);
  ASSERT_TRUE(clip->Open(wxString::FromUTF8(clipPath)));
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({clip}));

  wxEvtHandler owner;
  PassingHandler passingOwner;
  int periodic = 0, oneShot = 0, passing = 0, called = 0;
  wxTimer periodicTimer(&owner, 1), oneShotTimer(&owner, 2), passingTimer(&passingOwner);
  owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++periodic; }, 1);
  owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++oneShot; }, 2);
  passingOwner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++passing; });
  std::set<size_t> frames;
  {
    BusyScope busy;
    ASSERT_TRUE(clip->Play(0, CAnimateCtrl::kLastFrame, -1));
    periodicTimer.Start(10);
    oneShotTimer.StartOnce(10);
    passingTimer.Start(10);
    wxTheApp->CallAfter([&] { ++called; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WorkUntil(
        [&] { return passing >= 3 && frames.size() >= 3 && std::chrono::steady_clock::now() - start >= 300ms; }, 20s,
        [&] {
          KeepDrawn();
          frames.insert(clip->CurrentFrame());
        }));
    EXPECT_EQ(periodic, 0);
    EXPECT_EQ(oneShot, 0);
    EXPECT_EQ(called, 0);
  }
  EXPECT_TRUE(test::WaitUntil([&] { return periodic > 0 && oneShot == 1 && called == 1; }));
  test::DispatchFor(200ms);
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(called, 1);
  periodicTimer.Stop();
  passingTimer.Stop();
}

// A click on a window made while the program is busy reaches nothing: not while the work
// goes on, and not once it has ended, also when it came after the work's last chance to
// draw. The same click when not busy is taken.
TEST_F(KeepDrawnTest, AClickWhileBusyIsDroppedNotReplayed) {
  wxFrame* frame = NewFrame({40, 40}, {200, 100});
  auto* button = new wxButton(frame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(150, 60));
  int clicks = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({frame}));
  const wxRect target = button->GetScreenRect();
  const wxPoint centre(target.x + target.width / 2, target.y + target.height / 2);

  test::OwnDisplay own;
  ASSERT_TRUE(own.Click(centre));
  ASSERT_TRUE(test::WaitUntil([&] { return clicks == 1; }));

  {
    BusyScope busy;
    ASSERT_TRUE(own.Click(centre));
    WorkFor(500ms);
    EXPECT_EQ(clicks, 1);
    test::SaveScreenshot(test::CaptureWindow(frame), "widgets-keep-drawn-busy-button");
  }
  test::DispatchFor(500ms);
  EXPECT_EQ(clicks, 1);
  {
    BusyScope busy;
    WorkFor(100ms);
    ASSERT_TRUE(own.Click(centre));
    std::this_thread::sleep_for(200ms);  // the rest of the work, without a chance to draw
  }
  test::DispatchFor(500ms);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vigil::widgets
