#pragma once
// A chance for the toolkit to draw that takes no input: it handles what waits for the
// toolkit as the event loop's YieldFor(UI | USER_INPUT) does (drawing, sizes, clips'
// ticks; never the program's queued events), except that every pointer, key, scroll and
// touch event is dropped before any window sees it. Native controls (the tool bar, the
// menu bar and its accelerators) take none either, and nothing is replayed later. A
// request to close a top-level window (its title bar's close button) is dropped as well
// and handed to `closeDropped`. No window is disabled or drawn otherwise for it.
class wxWindow;

namespace vigil::widgets {

// On the main thread, with an active event loop.
void YieldDroppingInput(void (*closeDropped)(wxWindow& window));

}  // namespace vigil::widgets
