#pragma once
// Work that holds up the program's main thread while the operator waits (a connect, a
// long operation of the user editor, a download) keeps the windows on the screen drawn,
// their clips and bars moving, and takes no operator input until it ends.
//
// A BusyScope marks the work: while one lives, the operator's input to every window is
// dropped at the toolkit's level (widgets/input_gate.h), so clicks and keys meant for
// any control are neither handled nor replayed once the work ends. No window
// is disabled: each is drawn as when idle, the working window's progress texts and bars
// readable, and none looks otherwise than the rest. A close of the application's main
// window asked for meanwhile is asked again once the work has ended; other windows'
// closes are dropped with the rest of the input.
//
// KeepDrawn, called as the work goes, lets the toolkit draw: it handles the toolkit's
// drawing and input events only, never the program's queued events, and holds back the
// timers' ticks (a timer's handler would run in the middle of the work) except those of
// timer owners that are TicksWhileBusy. A held one-shot timer is started again to fire
// shortly after; a repeating one fires at its next tick. Drawing that needs what the
// work may be using (the record store) may leave a part empty while busy: a window
// taking input again is drawn anew.
//
// Time the operator spends in a modal dialog or message box shown inside busy work is
// not busy time: from the dialog's start to its end the program is not busy (IsBusy()
// is false, timers tick and do all their work, the dialog takes input) and the work is
// busy again once the dialog has returned. Busy work started meanwhile (by a timer, or
// by the dialog) is busy in its own right.
#include <chrono>
#include <memory>

namespace vigil::widgets {

// The least time between two KeepDrawn calls that let the toolkit draw.
constexpr std::chrono::milliseconds kKeepDrawnInterval{50};

// A timer owner whose ticks may come in the middle of busy work derives from this: its
// ticks only draw (a clip's next frame), or see IsBusy() and put off what else they do.
class TicksWhileBusy {
 public:
  virtual ~TicksWhileBusy() = default;
};

class BusyScope {
 public:
  // On the main thread: the program is busy until this scope (and every one around it)
  // ends. On another thread the scope does nothing.
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  struct Period;
  std::unique_ptr<Period> m_period;  // only the scope that made the program busy holds one
  bool m_counted = false;
};

// Whether a BusyScope lives (on the main thread) and no modal dialog started since.
bool IsBusy();

// While busy, on the main thread, at most every kKeepDrawnInterval: lets the toolkit
// draw what needs drawing. Elsewhere, or called again from inside, it does nothing.
void KeepDrawn();

}  // namespace vigil::widgets
