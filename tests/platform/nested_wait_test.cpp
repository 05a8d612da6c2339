// The main thread's nested waits: an action asked for under a modal dialog, a message box,
// a yield or another event loop runs once that wait has returned to its caller, never
// under it; outside every wait it runs at once; actions keep the order they were asked
// in. A close ends the program's dialogs first.
#include "../widgets/gui_test_support.h"
#include "platform/dialog_message_sink.h"
#include "platform/message_box.h"
#include "platform/nested_wait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

namespace vigil {
namespace {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

// Each way the main thread waits in a nested loop, with `underIt` run inside the wait
// (from an event the wait handles) and the wait then ended.
struct Wait {
  const char* name;
  std::function<void(const std::function<void()>& underIt)> run;
};

const std::vector<Wait>& Waits() {
  static const std::vector<Wait> waits = {
      {"modal dialog",
       [](const std::function<void()>& underIt) {
         wxDialog dialog(nullptr, wxID_ANY, "wait", wxPoint(900, 40), wxSize(200, 100));
         dialog.CallAfter([&] {
           underIt();
           dialog.EndModal(wxID_OK);
         });
         dialog.ShowModal();
       }},
      {"message box",
       [](const std::function<void()>& underIt) {
         InstallDialogMessageSink();
         wxTheApp->CallAfter([underIt] {
           underIt();
           if (!ShownModalDialogs().empty()) ShownModalDialogs().back()->EndModal(wxID_OK);
         });
         AfxMessageBox("A box waits.");
         SetMessageSink({});
       }},
      {"yield",
       [](const std::function<void()>& underIt) {
         wxTheApp->CallAfter(underIt);
         wxYield();
       }},
      {"event loop of its own",
       [](const std::function<void()>& underIt) {
         wxEventLoop loop;
         wxTheApp->CallAfter([&] {
           underIt();
           loop.Exit();
         });
         loop.Run();
       }},
  };
  return waits;
}

class NestedWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    WatchNestedWaits();
    DispatchPending();
    ASSERT_FALSE(InNestedWait());
  }
};

TEST_F(NestedWaits, AnActionOutsideEveryWaitRunsAtOnce) {
  int ran = 0;
  WhenNoWaitIsUnderWay([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(DeferredActionCount(), 0u);
}

TEST_F(NestedWaits, AnActionUnderAWaitRunsOnceTheWaitHasReturnedToItsCaller) {
  for (const Wait& wait : Waits()) {
    SCOPED_TRACE(wait.name);
    std::vector<std::string> order;
    bool seenInside = false, ranInside = true;
    // From an event that the toolkit's loop dispatches, as the program's handlers run (a
    // command that opens the wait).
    bool done = false;
    wxEvtHandler owner;
    wxTimer timer(&owner);
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wait.run([&] {
        seenInside = InNestedWait();
        WhenNoWaitIsUnderWay([&] { order.push_back("first"); });
        WhenNoWaitIsUnderWay([&] { order.push_back("second"); });
        ranInside = !order.empty();
      });
      order.push_back("caller");
      done = true;
    });
    timer.StartOnce(1);
    ASSERT_TRUE(WaitUntil([&] { return done && order.size() == 3; }));
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(ranInside) << "the action ran under the wait";
    EXPECT_EQ(order, (std::vector<std::string>{"caller", "first", "second"}));
    EXPECT_EQ(DeferredActionCount(), 0u);
    EXPECT_FALSE(InNestedWait());
  }
}

// A dialog the program can end is ended with Cancel; the action asked under it runs once
// its caller has gone on.
TEST_F(NestedWaits, TheProgramsDialogsAreEndedWithCancel) {
  int answer = 0;
  bool closedAfter = false;
  wxTheApp->CallAfter([&] {
    wxDialog dialog(nullptr, wxID_ANY, "wait", wxPoint(900, 40), wxSize(200, 100));
    dialog.CallAfter([&] {
      ASSERT_EQ(ShownModalDialogs().size(), 1u);
      WhenNoWaitIsUnderWay([&] { closedAfter = answer == wxID_CANCEL; });
      CancelModalDialogs();
    });
    answer = dialog.ShowModal();
  });
  ASSERT_TRUE(WaitUntil([&] { return closedAfter; }));
  EXPECT_TRUE(ShownModalDialogs().empty());
}

}  // namespace
}  // namespace vigil
