#include "widgets/keep_drawn.h"

#include <wx/animate.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/generic/animate.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <optional>

namespace vigil::widgets {

namespace {

// How soon a held one-shot timer is tried again.
constexpr int kHeldTimerRetryMs = 100;

using Clock = std::chrono::steady_clock;

// Main-thread state of the busy scopes.
struct BusyState {
  int depth = 0;
  bool yielding = false;
  Clock::time_point lastDrawn{};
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

// Lets the toolkit handle its drawing and input events: input reaches disabled windows,
// which drop it. Queued events of the program (posted calls, commands) wait for the loop.
void LetTheToolkitDraw() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop) return;
  BusyState& state = State();
  state.yielding = true;
  loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
  state.yielding = false;
  state.lastDrawn = Clock::now();
}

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

struct BusyScope::Outermost {
  explicit Outermost(wxWindow* spared) : focus(wxWindow::FindFocus()), disabler(spared) {}
  ~Outermost() {
    // Input that came since the last chance to draw is dropped too, not taken once the
    // windows take input again.
    LetTheToolkitDraw();
    // Input goes back to the windows first, then the focus to where it was (the toolkit
    // takes it from a control it disables), unless another control took it meanwhile.
    disabler.reset();
    if (focus && !wxWindow::FindFocus() && focus->IsShownOnScreen() && focus->IsEnabled()) focus->SetFocus();
  }

  HeldTimers timers;
  wxWeakRef<wxWindow> focus;
  std::optional<wxWindowDisabler> disabler;
};

BusyScope::BusyScope(wxWindow* spared) {
  if (!wxThread::IsMain()) return;
  BusyState& state = State();
  if (state.depth == 0) {
    m_outermost = std::make_unique<Outermost>(spared);
    // The first chance to draw comes at once.
    state.lastDrawn = Clock::time_point{};
  }
  ++state.depth;
  m_counted = true;
}

BusyScope::~BusyScope() {
  if (!m_counted) return;
  --State().depth;
  m_outermost.reset();
}

bool IsBusy() { return wxThread::IsMain() && State().depth > 0; }

void KeepDrawn() {
  if (!wxThread::IsMain()) return;
  const BusyState& state = State();
  if (state.depth == 0 || state.yielding || Clock::now() - state.lastDrawn < kKeepDrawnInterval) return;
  LetTheToolkitDraw();
}

}  // namespace vigil::widgets
