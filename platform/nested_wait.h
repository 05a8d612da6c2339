#pragma once
// The main thread waits in a nested loop while a modal dialog or a message box is shown,
// while a print or a progress window lets events through (a yield), and while any other
// event loop runs below the main one. The code below such a wait still holds its windows,
// documents, views and tables on its stack: what would delete or replace one of them
// (the day's roll-over, the worker's calls onto the main thread, a close, a logout) is
// deferred here until the outermost wait has ended.
#include <cstddef>
#include <functional>
#include <vector>

class wxDialog;

namespace vigil {

// Watches the modal dialogs from now on; called once at start-up, before any dialog.
// The other functions start the watch too when it has not been started.
void WatchNestedWaits();

// True while the main thread waits in a nested loop.
bool InNestedWait();

// On the main thread: runs `action` at once when no wait is under way (and no action
// asked before still waits); otherwise from the event loop once the outermost wait has
// ended and its caller has gone on, in the order asked.
void WhenNoWaitIsUnderWay(std::function<void()> action);

// The actions that wait for the end of a wait now.
size_t DeferredActionCount();

// The modal dialogs shown now, the one in front last.
const std::vector<wxDialog*>& ShownModalDialogs();

// Ends with Cancel every shown modal dialog that the program can end (its own dialogs and
// message boxes; not a native box of the toolkit, which waits for its answer).
void CancelModalDialogs();

}  // namespace vigil
