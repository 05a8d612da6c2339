#include "platform/nested_wait.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>

namespace vigil {
namespace {

// Keeps the shown modal dialogs, and runs the deferred actions once the last wait ends:
// from the event loop after the last dialog has returned, and else (the end of a yield
// or of another loop, which no dialog marks) at the next look of a short timer that
// runs only while actions wait.
class WaitWatch : public wxModalDialogHook {
 public:
  WaitWatch() {
    Register();
    m_timerOwner.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunDeferred(); });
  }
  ~WaitWatch() override { Unregister(); }

  std::vector<wxDialog*> shown;
  std::deque<std::function<void()>> deferred;

  void Defer(std::function<void()> action) {
    deferred.push_back(std::move(action));
    if (!m_look.IsRunning()) m_look.Start(kLookMs);
  }

  void RunDeferred() {
    // An action may itself wait (a box of the roll-over): the rest waits for its end.
    while (!deferred.empty() && !InNestedWait()) {
      std::function<void()> action = std::move(deferred.front());
      deferred.pop_front();
      action();
    }
    if (deferred.empty()) m_look.Stop();
  }

 protected:
  int Enter(wxDialog* dialog) override {
    shown.push_back(dialog);
    return wxID_NONE;  // the dialog is shown
  }
  void Exit(wxDialog* dialog) override {
    // A dialog whose ShowModal calls its base class's is entered twice, and leaves twice.
    if (auto last = std::find(shown.rbegin(), shown.rend(), dialog); last != shown.rend())
      shown.erase(std::next(last).base());
    // The dialog's ShowModal has not returned yet: the actions run once it has.
    if (shown.empty() && !deferred.empty() && wxTheApp) wxTheApp->CallAfter([this] { RunDeferred(); });
  }

 private:
  static constexpr int kLookMs = 100;
  wxEvtHandler m_timerOwner;
  wxTimer m_look{&m_timerOwner};
};

WaitWatch& Watch() {
  // Lives as long as the program: the toolkit calls the hook to the end.
  static WaitWatch* watch = new WaitWatch;
  return *watch;
}

// The active loop yields (busy work letting the toolkit draw, a print), or a loop other
// than the program's main loop runs (a dialog's modal loop, a loop of its own).
bool InAnotherLoop() {
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (!active) return false;
  if (active->IsYielding()) return true;
  const wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
  return main && active != main;
}

}  // namespace

void WatchNestedWaits() { Watch(); }

bool InNestedWait() {
  // The toolkit's own loops (its native boxes, its print dialog) show only in the depth
  // of its dispatching: the main loop handles each event at depth 1, a loop under it at 2.
  return !Watch().shown.empty() || InAnotherLoop() || g_main_depth() > 1;
}

void WhenNoWaitIsUnderWay(std::function<void()> action) {
  WaitWatch& watch = Watch();
  if (watch.deferred.empty() && !InNestedWait()) action();
  else watch.Defer(std::move(action));
}

size_t DeferredActionCount() { return Watch().deferred.size(); }

const std::vector<wxDialog*>& ShownModalDialogs() { return Watch().shown; }

void CancelModalDialogs() {
  for (wxDialog* dialog : std::vector<wxDialog*>(Watch().shown))
    if (!dynamic_cast<wxMessageDialog*>(dialog) && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

}  // namespace vigil
