#include "widgets/keep_drawn.h"

#include "widgets/input_gate.h"

#include <wx/animate.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/generic/animate.h>
#include <wx/modalhook.h>
#include <wx/module.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <utility>
#include <vector>

namespace vigil::widgets {

namespace {

// How soon a held one-shot timer is tried again.
constexpr int kHeldTimerRetryMs = 100;

using Clock = std::chrono::steady_clock;

// Main-thread state of the busy scopes.
struct BusyState {
  int depth = 0;  // living scopes
  int base = 0;   // the depth when the innermost modal dialog started: busy above it
  bool yielding = false;
  Clock::time_point lastDrawn{};
  // Of each modal dialog shown: the base and the yielding it found.
  std::vector<std::pair<int, bool>> dialogs;
  // The main window's close, asked for while busy.
  wxWeakRef<wxWindow> heldClose;
};

BusyState& State() {
  static BusyState state;
  return state;
}

// The ticks that pass while KeepDrawn lets the toolkit draw: of owners made for it, and
// of the toolkit's own animation control, whose tick draws its next frame.
bool TickMayPass(const wxObject* owner) {
  return dynamic_cast<const TicksWhileBusy*>(owner) || dynamic_cast<const wxGenericAnimationCtrl*>(owner);
}

void HoldMainWindowClose(wxWindow& window) {
  if (wxTheApp && &window == wxTheApp->GetTopWindow()) State().heldClose = &window;
}

// Lets the toolkit handle its drawing events; the operator's input is dropped. Queued
// events of the program (posted calls, commands) wait for the loop.
void LetTheToolkitDraw() {
  if (!wxEventLoopBase::GetActive()) return;
  BusyState& state = State();
  state.yielding = true;
  YieldDroppingInput(&HoldMainWindowClose);
  state.yielding = false;
  state.lastDrawn = Clock::now();
}

// A modal dialog's time is the operator's: the program is not busy from the dialog's
// start to its end, whatever work shows it.
class OperatorTime : public wxModalDialogHook {
 protected:
  int Enter(wxDialog*) override {
    BusyState& state = State();
    state.dialogs.emplace_back(state.base, state.yielding);
    state.base = state.depth;
    // A dialog shown from a tick that came while the toolkit drew lets every tick come,
    // and takes input though the toolkit's input was being dropped.
    state.yielding = false;
    ModalDialogBegins();
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    BusyState& state = State();
    if (state.dialogs.empty()) return;
    ModalDialogEnds();
    std::tie(state.base, state.yielding) = state.dialogs.back();
    state.dialogs.pop_back();
  }
};

// The hook is registered as the toolkit starts, before any other: hooks registered later
// are asked first, so one that answers a dialog without showing it leaves this one out.
class OperatorTimeModule : public wxModule {
 public:
  bool OnInit() override {
    m_hook.Register();
    return true;
  }
  void OnExit() override { m_hook.Unregister(); }

 private:
  OperatorTime m_hook;
  wxDECLARE_DYNAMIC_CLASS(OperatorTimeModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(OperatorTimeModule, wxModule);

}  // namespace

// Holds back timer ticks that come while KeepDrawn lets the toolkit run. (A toolkit
// timer fires from any pass of its loop, whatever kinds of events the pass handles.)
class HeldTimers : public wxEventFilter {
 public:
  HeldTimers() { wxEvtHandler::AddFilter(this); }
  ~HeldTimers() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (!State().yielding || event.GetEventType() != wxEVT_TIMER || TickMayPass(event.GetEventObject()))
      return Event_Skip;
    wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
    // A one-shot timer would never tick again: it is started anew.
    if (timer.IsOneShot() && !timer.IsRunning()) timer.StartOnce(kHeldTimerRetryMs);
    return Event_Ignore;
  }
};

// What the scope that makes the program busy keeps until it ends.
struct BusyScope::Period {
  HeldTimers timers;
};

BusyScope::BusyScope() {
  if (!wxThread::IsMain()) return;
  BusyState& state = State();
  if (state.depth == state.base) {
    m_period = std::make_unique<Period>();
    // The first chance to draw comes at once.
    state.lastDrawn = Clock::time_point{};
  }
  ++state.depth;
  m_counted = true;
}

BusyScope::~BusyScope() {
  if (!m_counted) return;
  BusyState& state = State();
  // Input that came since the last chance to draw is dropped too, not taken once the
  // windows take input again.
  if (m_period) LetTheToolkitDraw();
  --state.depth;
  m_period.reset();
  if (state.depth > 0 || !state.heldClose) return;
  // The main window's close comes once the work has ended, never from under it.
  wxWeakRef<wxWindow> window = state.heldClose;
  state.heldClose = nullptr;
  if (wxTheApp) wxTheApp->CallAfter([window] {
      if (window) window->Close();
    });
}

bool IsBusy() { return wxThread::IsMain() && State().depth > State().base; }

void KeepDrawn() {
  if (!wxThread::IsMain()) return;
  const BusyState& state = State();
  if (!IsBusy() || state.yielding || Clock::now() - state.lastDrawn < kKeepDrawnInterval) return;
  LetTheToolkitDraw();
}

}  // namespace vigil::widgets
