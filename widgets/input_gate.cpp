#include "widgets/input_gate.h"

#include <dlfcn.h>

#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace vigil::widgets {

namespace {

// The toolkit's event as far as it is read here: its kind and the window it is for.
struct ToolkitEvent {
  int type;
  void* window;
};

// The few toolkit functions needed, from the toolkit the process runs on (loaded with
// the GUI library; nothing here links against it directly).
struct ToolkitCalls {
  using Handler = void (*)(ToolkitEvent* event, void* data);
  void (*setEventHandler)(Handler handler, void* data, void* destroyNotify) = nullptr;
  void (*mainDoEvent)(ToolkitEvent* event) = nullptr;
  Handler mainDoEventAsHandler = nullptr;  // the same, as the toolkit's own handler
  void (*mainIteration)() = nullptr;
  void* (*widgetWindow)(void* widget) = nullptr;
};

const ToolkitCalls* Calls() {
  static const ToolkitCalls calls = [] {
    ToolkitCalls c;
    c.setEventHandler = reinterpret_cast<decltype(c.setEventHandler)>(dlsym(RTLD_DEFAULT, "gdk_event_handler_set"));
    c.mainDoEvent = reinterpret_cast<decltype(c.mainDoEvent)>(dlsym(RTLD_DEFAULT, "gtk_main_do_event"));
    c.mainDoEventAsHandler = reinterpret_cast<ToolkitCalls::Handler>(dlsym(RTLD_DEFAULT, "gtk_main_do_event"));
    c.mainIteration = reinterpret_cast<decltype(c.mainIteration)>(dlsym(RTLD_DEFAULT, "gtk_main_iteration"));
    c.widgetWindow = reinterpret_cast<decltype(c.widgetWindow)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    return c;
  }();
  return calls.setEventHandler && calls.mainDoEvent && calls.mainIteration && calls.widgetWindow ? &calls : nullptr;
}

// The toolkit's event kinds that the gate looks at.
enum EventType : int {
  kDelete = 0,
  kMotion = 3,
  kKeyRelease = 9,  // from kMotion to here: motion, buttons, keys
  kScroll = 31,
  kTouchBegin = 37,
  kPadGroupMode = 47,  // from kTouchBegin to here: touch, touch pad, tablet pad
};

bool IsInput(int type) {
  return (type >= kMotion && type <= kKeyRelease) || type == kScroll || (type >= kTouchBegin && type <= kPadGroupMode);
}

void (*g_closeDropped)(wxWindow&) = nullptr;

// The windows whose close requests are taken while a modal dialog is shown.
std::vector<wxWeakRef<wxWindow>>& CloseTakers() {
  static std::vector<wxWeakRef<wxWindow>> windows;
  return windows;
}

// Modal dialogs under way, and how many were when the innermost yield through the gate
// began: the dialogs begun since then take input. Nested yields: one may run inside a
// dialog that a yield showed.
int g_dialogs = 0;
int g_dialogsAtYield = 0;
int g_yields = 0;

wxWindow* TopLevelWindowOf(void* toolkitWindow) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetHandle() && Calls()->widgetWindow(window->GetHandle()) == toolkitWindow) return window;
  return nullptr;
}

// The handler of the toolkit's events outside the gate's yields: the toolkit's own,
// but a close request under a modal dialog for a window that takes it goes to its
// Close() (the toolkit would drop it).
void PassAsTheToolkit(ToolkitEvent* event, void*) {
  if (event->type == kDelete && g_dialogs > 0) {
    wxWindow* window = TopLevelWindowOf(event->window);
    for (const wxWeakRef<wxWindow>& taker : CloseTakers()) {
      if (!window || taker.get() != window) continue;
      wxTheApp->CallAfter([target = taker] {
        if (target) target->Close();
      });
      return;
    }
  }
  Calls()->mainDoEvent(event);
}

void PassOrDrop(ToolkitEvent* event, void*) {
  if (g_dialogs > g_dialogsAtYield) {
    PassAsTheToolkit(event, nullptr);
    return;
  }
  if (IsInput(event->type)) return;
  if (event->type == kDelete) {
    if (wxWindow* window = TopLevelWindowOf(event->window); window && g_closeDropped) g_closeDropped(*window);
    return;
  }
  Calls()->mainDoEvent(event);
}

// The toolkit's loop, yielding through the gate. While it yields it is the active loop,
// so that the program's queued events wait as in any yield.
class GateLoop : public wxGUIEventLoop {
 protected:
  void DoYieldFor(long eventsToProcess) override {
    const ToolkitCalls* calls = Calls();
    const int dialogsBefore = std::exchange(g_dialogsAtYield, g_dialogs);
    ++g_yields;
    calls->setEventHandler(&PassOrDrop, nullptr, nullptr);
    while (Pending()) calls->mainIteration();
    // A yield inside a dialog that an outer yield showed gives the gate back to it.
    if (--g_yields == 0) calls->setEventHandler(&PassAsTheToolkit, nullptr, nullptr);
    g_dialogsAtYield = dialogsBefore;
    wxEventLoopBase::DoYieldFor(eventsToProcess);
  }
};

}  // namespace

void ModalDialogBegins() {
  ++g_dialogs;
  // A yield of the toolkit's own (outside the gate) gives the toolkit back its plain
  // handler: the dialog's close requests come through this one.
  if (g_yields == 0 && Calls() && !CloseTakers().empty())
    Calls()->setEventHandler(&PassAsTheToolkit, nullptr, nullptr);
}

void ModalDialogEnds() {
  if (g_dialogs > 0) --g_dialogs;
  // A yield of the toolkit's own inside the dialog gave the toolkit back its handler;
  // the yield through the gate that showed the dialog drops input again.
  if (g_yields > 0) Calls()->setEventHandler(&PassOrDrop, nullptr, nullptr);
}

void TakeCloseRequestsUnderModalDialogs(wxWindow& window) {
  std::vector<wxWeakRef<wxWindow>>& takers = CloseTakers();
  std::erase_if(takers, [](const wxWeakRef<wxWindow>& taker) { return !taker; });
  takers.emplace_back(&window);
  if (g_yields == 0 && Calls()) Calls()->setEventHandler(&PassAsTheToolkit, nullptr, nullptr);
}

void YieldDroppingInput(void (*closeDropped)(wxWindow& window)) {
  if (!Calls()) return;
  g_closeDropped = closeDropped;
  GateLoop gate;
  wxEventLoopActivator activate(&gate);
  gate.YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

}  // namespace vigil::widgets
