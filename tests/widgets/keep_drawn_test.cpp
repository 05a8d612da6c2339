// Busy work on the main thread (widgets/keep_drawn.h) in real windows under X: while a
// busy scope lives no window takes input (tool bar and menu bar too), none is disabled
// or looks otherwise than when idle; KeepDrawn draws what was laid bare meanwhile, lets
// the clips' ticks pass and holds the other timers' ticks and the program's queued calls
// until the work ends; a click or key press made while busy is dropped, not replayed afterwards; the
// main window's close is held until the work ends; a modal dialog's time inside the work
// is not busy, also for a dialog shown from inside the work's drawing, which takes input;
// a modal dialog stays modal after work it ran; other threads are never busy and draw
// nothing.
#include "clip_builder.h"
#include "gui_test_support.h"
#include "own_display.h"
#include "test_support.h"
#include "widgets/animate_ctrl.h"
#include "widgets/keep_drawn.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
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

// Scopes nest; the program is busy on the main thread only, and no window is disabled
// or loses the focus meanwhile.
TEST_F(KeepDrawnTest, ScopesNestOnTheMainThreadAndDisableNothing) {
  wxFrame* worked = NewFrame({20, 20}, {200, 100});
  auto* button = new wxButton(worked, wxID_ANY, "Work");
  wxFrame* off = NewFrame({20, 140}, {200, 100});
  for (wxFrame* frame : {worked, off}) frame->Show();
  off->Disable();
  ASSERT_TRUE(test::WaitForPaint({worked, off}));
  button->SetFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return wxWindow::FindFocus() == button; }));

  EXPECT_FALSE(IsBusy());
  {
    BusyScope outer;
    EXPECT_TRUE(IsBusy());
    {
      BusyScope inner;
      EXPECT_TRUE(IsBusy());
    }
    EXPECT_TRUE(IsBusy());
    WorkFor(200ms);
    EXPECT_TRUE(worked->IsEnabled());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_FALSE(off->IsEnabled());
    // Another thread is never busy.
    bool busyThere = true;
    std::thread([&] {
      BusyScope there;
      busyThere = IsBusy();
      KeepDrawn();
    }).join();
    EXPECT_FALSE(busyThere);
  }
  EXPECT_FALSE(IsBusy());
  EXPECT_TRUE(worked->IsEnabled());
  EXPECT_FALSE(off->IsEnabled());  // disabled before, stays so
  EXPECT_EQ(wxWindow::FindFocus(), button);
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

// The centre of a window on the screen.
wxPoint CentreOf(const wxWindow* window) {
  const wxRect rect = window->GetScreenRect();
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// A key press (Return on a focused button) made while busy reaches nothing, not even
// once the work has ended; the same press when not busy presses the button.
TEST_F(KeepDrawnTest, AKeyPressWhileBusyIsDroppedNotReplayed) {
  wxFrame* frame = NewFrame({40, 40}, {200, 100});
  auto* button = new wxButton(frame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(150, 60));
  int presses = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++presses; });
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({frame}));
  button->SetFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return wxWindow::FindFocus() == button; }));
  test::OwnDisplay own;
  // The keyboard goes to the window under the pointer: the frame, beside the button.
  const wxRect whole = frame->GetScreenRect();
  ASSERT_TRUE(own.MovePointer({whole.GetRight() - 10, whole.GetBottom() - 10}));

  ASSERT_TRUE(own.PressKey("Return"));
  ASSERT_TRUE(test::WaitUntil([&] { return presses == 1; })) << "the idle press was not taken";
  {
    BusyScope busy;
    ASSERT_TRUE(own.PressKey("Return"));
    WorkFor(500ms);
    EXPECT_EQ(presses, 1);
  }
  test::DispatchFor(500ms);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(wxWindow::FindFocus(), button);
}

// A frame with a menu bar and a tool bar: while busy both look as when idle, as every
// other control does, and neither takes a click (no tool command, no menu opened), not
// even once the work has ended.
TEST_F(KeepDrawnTest, TheToolBarAndTheMenuBarLookIdleAndTakeNoClickWhileBusy) {
  wxFrame* frame = NewFrame({40, 40}, {400, 200});
  auto* menuBar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(wxID_EXIT, "E&xit");
  menuBar->Append(file, "&File");
  frame->SetMenuBar(menuBar);
  wxToolBar* toolBar = frame->CreateToolBar();
  toolBar->AddTool(wxID_OPEN, "Open", wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR, {32, 32}));
  toolBar->Realize();
  new wxButton(frame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(150, 60));
  int tools = 0, menusOpened = 0;
  frame->Bind(wxEVT_TOOL, [&](wxCommandEvent&) { ++tools; }, wxID_OPEN);
  frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) { ++menusOpened; });
  frame->Show();
  // Native bars take no paint events: the frame is given time to be drawn.
  ASSERT_TRUE(test::WaitUntil([&] { return frame->IsShownOnScreen(); }));
  test::DispatchFor(500ms);
  test::OwnDisplay own;
  const wxRect whole = frame->GetScreenRect();
  const wxImage idle = own.Picture(whole);
  const wxRect bar = toolBar->GetScreenRect();
  const wxPoint tool(bar.x + bar.height / 2, bar.y + bar.height / 2);
  const wxPoint menuTitle(whole.x + 20, menuBar->GetScreenRect().y + menuBar->GetSize().y / 2);

  wxImage busyPicture;
  {
    BusyScope busy;
    WorkFor(300ms);
    busyPicture = own.Picture(whole);
    ASSERT_TRUE(own.Click(tool));
    ASSERT_TRUE(own.Click(menuTitle));
    WorkFor(500ms);
    EXPECT_EQ(tools, 0);
    EXPECT_EQ(menusOpened, 0);
  }
  test::SaveScreenshot(wxBitmap(idle), "widgets-keep-drawn-bars-idle");
  test::SaveScreenshot(wxBitmap(busyPicture), "widgets-keep-drawn-bars-busy");
  ASSERT_EQ(idle.GetSize(), busyPicture.GetSize());
  int differing = 0;
  for (int y = 0; y < idle.GetHeight(); ++y)
    for (int x = 0; x < idle.GetWidth(); ++x)
      differing += idle.GetRed(x, y) != busyPicture.GetRed(x, y) || idle.GetGreen(x, y) != busyPicture.GetGreen(x, y) ||
                   idle.GetBlue(x, y) != busyPicture.GetBlue(x, y);
  EXPECT_EQ(differing, 0) << "the busy frame looks otherwise than the idle one";
  test::DispatchFor(500ms);
  EXPECT_EQ(tools, 0);
  EXPECT_EQ(menusOpened, 0);
  // When idle the same tool is taken.
  ASSERT_TRUE(own.Click(tool));
  EXPECT_TRUE(test::WaitUntil([&] { return tools == 1; }));
}

// A close of the main window asked for while busy comes once the work has ended; a close
// of another window is dropped with the rest of the input.
TEST_F(KeepDrawnTest, TheMainWindowsCloseWhileBusyComesWhenTheWorkHasEnded) {
  wxFrame* main = NewFrame({40, 40}, {200, 100});
  wxFrame* other = NewFrame({260, 40}, {200, 100});
  int mainCloses = 0, otherCloses = 0;
  bool busyAtClose = true;
  main->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++mainCloses;
    busyAtClose = IsBusy();
    event.Veto();  // the fixture deletes it
  });
  other->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++otherCloses;
    event.Veto();
  });
  main->Show();
  other->Show();
  ASSERT_TRUE(test::WaitForPaint({main, other}));
  wxWindow* topBefore = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(main);
  test::OwnDisplay own;
  {
    BusyScope busy;
    WorkFor(100ms);
    ASSERT_TRUE(own.AskToClose(main));
    ASSERT_TRUE(own.AskToClose(other));
    WorkFor(500ms);
    EXPECT_EQ(mainCloses, 0);
  }
  EXPECT_TRUE(test::WaitUntil([&] { return mainCloses == 1; }));
  EXPECT_FALSE(busyAtClose);
  test::DispatchFor(300ms);
  EXPECT_EQ(mainCloses, 1);
  EXPECT_EQ(otherCloses, 0);
  // When idle the close comes at once.
  ASSERT_TRUE(own.AskToClose(other));
  EXPECT_TRUE(test::WaitUntil([&] { return otherCloses == 1; }));
  wxTheApp->SetTopWindow(topBefore);
}

// A modal dialog shown inside busy work (an operator's answer asked for) is the
// operator's time: meanwhile the program is not busy, every timer ticks, and the dialog
// takes a click; the work is busy again once the dialog has returned.
TEST_F(KeepDrawnTest, AModalDialogInsideBusyWorkIsNotBusyTime) {
  wxEvtHandler owner;
  int ticks = 0;
  bool busyInATick = false;
  wxTimer timer(&owner);
  test::OwnDisplay own;
  bool busyAfter = false;
  int answer = 0;
  {
    BusyScope busy;
    WorkFor(100ms);
    wxDialog dialog(nullptr, wxID_ANY, "answer", wxPoint(60, 60), wxSize(240, 140));
    auto* ok = new wxButton(&dialog, wxID_OK, "OK", wxPoint(20, 20), wxSize(120, 50));
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      ++ticks;
      busyInATick = busyInATick || IsBusy();
      if (ticks == 5) own.Click(CentreOf(ok));
      if (ticks == 500) dialog.EndModal(wxID_ABORT);  // the click was not taken
    });
    timer.Start(10);
    answer = dialog.ShowModal();
    timer.Stop();
    busyAfter = IsBusy();
  }
  EXPECT_EQ(answer, wxID_OK);
  EXPECT_GE(ticks, 5);
  EXPECT_FALSE(busyInATick);
  EXPECT_TRUE(busyAfter);
  EXPECT_FALSE(IsBusy());
}

// A modal dialog shown by a tick that came while busy work let the toolkit draw (a
// timer's prompt; the same holds for a restore of a window that asks for a login) takes
// a click, also after a yield of the toolkit's own inside it; once it has returned, the
// drawing that showed it and the rest of the work take no input again.
TEST_F(KeepDrawnTest, ADialogShownFromInsideTheWorksDrawingTakesInput) {
  wxFrame* frame = NewFrame({40, 40}, {200, 100});
  auto* button = new wxButton(frame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(150, 60));
  int clicks = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({frame}));
  test::OwnDisplay own;

  wxDialog dialog(nullptr, wxID_ANY, "prompt", wxPoint(300, 40), wxSize(240, 140));
  auto* ok = new wxButton(&dialog, wxID_OK, "OK", wxPoint(20, 20), wxSize(120, 50));
  // In the dialog: a click on OK once it has been on the screen for a few ticks; a
  // dialog that never takes it is ended after a long while.
  wxEvtHandler owner;
  wxTimer dialogTimer(&owner);
  int shownTicks = 0, ticks = 0;
  owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    // The toolkit's own yield, as some of the dialog's work may run it.
    if (ticks == 2) wxYield();
    if (dialog.IsShownOnScreen() && ++shownTicks == 5) own.Click(CentreOf(ok));
    if (ticks == 2000) dialog.EndModal(wxID_ABORT);
  });
  // The prompt, from a timer whose ticks pass while busy.
  PassingHandler prompter;
  wxTimer promptTimer(&prompter);
  int answer = 0;
  bool shownWhileBusy = false;
  prompter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    shownWhileBusy = IsBusy();
    dialogTimer.Start(10);
    answer = dialog.ShowModal();
    dialogTimer.Stop();
    // A click that comes while the drawing that showed the dialog goes on is dropped.
    own.Click(CentreOf(button));
    std::this_thread::sleep_for(200ms);
  });
  {
    BusyScope busy;
    promptTimer.StartOnce(10);
    EXPECT_TRUE(WorkUntil([&] { return answer != 0; }, 60s));
    ASSERT_TRUE(own.Click(CentreOf(button)));
    WorkFor(300ms);
  }
  EXPECT_TRUE(shownWhileBusy);
  EXPECT_EQ(answer, wxID_OK) << "the dialog did not take the click";
  test::DispatchFor(300ms);
  EXPECT_EQ(clicks, 0) << "the work took a click after the dialog";
}

// Busy work run from a modal dialog gives back only what it took: once it has ended the
// dialog is still modal, and a click on another window reaches nothing.
TEST_F(KeepDrawnTest, AModalDialogStaysModalAfterBusyWorkItRan) {
  wxFrame* frame = NewFrame({40, 40}, {200, 100});
  auto* button = new wxButton(frame, wxID_ANY, "Press", wxPoint(10, 10), wxSize(150, 60));
  int clicks = 0;
  button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  frame->Show();
  ASSERT_TRUE(test::WaitForPaint({frame}));
  test::OwnDisplay own;
  wxDialog dialog(nullptr, wxID_ANY, "modal", wxPoint(300, 40), wxSize(240, 140));
  wxEvtHandler owner;
  wxTimer timer(&owner);
  int ticks = 0;
  owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (ticks == 3) {
      BusyScope busy;
      WorkFor(300ms);
    }
    if (ticks == 6) own.Click(CentreOf(button));
    if (ticks == 60) dialog.EndModal(wxID_OK);
  });
  timer.Start(10);
  dialog.ShowModal();
  timer.Stop();
  test::DispatchFor(300ms);
  EXPECT_EQ(clicks, 0) << "the window behind the modal dialog took a click";
}

}  // namespace
}  // namespace vigil::widgets
