#pragma once
// A chance for the toolkit to draw that takes no input: it handles what waits for the
// toolkit as the event loop's YieldFor(UI | USER_INPUT) does (drawing, sizes, clips'
// ticks; never the program's queued events), except that every pointer, key, scroll and
// touch event is dropped before any window sees it. Native controls (the tool bar, the
// menu bar and its accelerators) take none either, and nothing is replayed later. A
// request to close a top-level window (its title bar's close button) is dropped as well
// and handed to `closeDropped`. No window is disabled or drawn otherwise for it.
//
// A modal dialog shown from inside such a yield (by a handler the yield ran: the
// restore of a window that asks for a login, a timer's prompt) takes input like any
// other, from its start to its end; the yield drops input again once it has returned.
class wxWindow;

namespace vigil::widgets {

// On the main thread, with an active event loop.
void YieldDroppingInput(void (*closeDropped)(wxWindow& window));

// On the main thread: a modal dialog's loop begins, or the last one begun ends.
void ModalDialogBegins();
void ModalDialogEnds();
// On the main thread: a close request from the display (the title bar's close button)
// for `window`, a top-level window, while a modal dialog is shown, which the toolkit
// drops there (the dialog's grab keeps it from the window), reaches `window`'s Close()
// once the current event is handled: what the close then does (end the dialogs first,
// wait for them) is the window's own close handler's. For the window's life.
void TakeCloseRequestsUnderModalDialogs(wxWindow& window);

}  // namespace vigil::widgets
