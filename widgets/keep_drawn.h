#pragma once
// Work that holds up the program's main thread while the operator waits (a connect, a
// long operation of the user editor, a download) keeps the windows on the screen drawn,
// their clips and bars moving, and takes no operator input until it ends.
//
// A BusyScope marks the work: while the outermost one lives, every shown top-level window
// but the one it spares is disabled, so the toolkit drops clicks and keys meant for them
// (they are neither handled nor replayed once the work ends). KeepDrawn, called as the
// work goes, lets the toolkit draw: it handles the toolkit's drawing and input events
// only, never the program's queued events, and holds back the timers' ticks (a timer's
// handler would run in the middle of the work) except those of timer owners that are
// TicksWhileBusy. A held one-shot timer is started again to fire shortly after; a
// repeating one fires at its next tick. Drawing that needs what the work may be
// using (the record store) may leave a part empty while busy: a window taking input
// again is drawn anew.
#include <chrono>
#include <memory>

class wxWindow;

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
  // ends. `spared`, when given, keeps taking input (a window the work shows); windows
  // shown after the outermost scope began are not disabled either. On another thread
  // the scope does nothing.
  explicit BusyScope(wxWindow* spared = nullptr);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  struct Outermost;
  std::unique_ptr<Outermost> m_outermost;  // only the outermost scope holds one
  bool m_counted = false;
};

// Whether a BusyScope lives (on the main thread).
bool IsBusy();

// While busy, on the main thread, at most every kKeepDrawnInterval: lets the toolkit
// draw what needs drawing. Elsewhere, or called again from inside, it does nothing.
void KeepDrawn();

}  // namespace vigil::widgets
