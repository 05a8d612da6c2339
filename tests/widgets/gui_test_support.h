#pragma once
// Support for the window tests: a main() that starts a private Xvfb (when it can) and
// wxWidgets on it (with wxLog going to standard error, so an error never becomes a
// modal box), waiting for windows to paint
// by dispatching events, and capturing what is on the screen.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Xlib's display connection (X11/Xlib.h is not included here: its macros clash).
typedef struct _XDisplay Display;

namespace vigil::widgets::test {

// Dispatches events until every window in `windows` has received a paint event, or a
// generous bound of event-loop rounds has passed. Returns whether all painted. With
// `refresh` false the windows are not invalidated first, so only a paint that something
// else asked for counts.
bool WaitForPaint(const std::vector<wxWindow*>& windows, bool refresh = true);

// Dispatches events until `condition` holds, or the same generous bound as above has
// passed. Returns whether it holds.
bool WaitUntil(const std::function<bool()>& condition);

// Dispatches pending events (including queued ones) until the queue is empty.
void DispatchPending();

// The screen pixels under `window` (its whole area, frame decorations excluded).
wxBitmap CaptureWindow(wxWindow* window);

// The pixels of `rect` of the screen read on `display`: the toolkit's connection, or one
// of a thread's own (black where nothing was read).
wxImage ReadScreen(Display* display, const wxRect& rect);

// Saves `bitmap` as ${VIGIL_BINARY_DIR}/screenshots/<name>.png; returns the path.
std::string SaveScreenshot(const wxBitmap& bitmap, const std::string& name);

// Number of distinct colours in a bitmap (counted up to `limit`).
size_t CountColours(const wxBitmap& bitmap, size_t limit = 64);

// Number of pixels of `colour` in `image`.
int CountPixels(const wxImage& image, const wxColour& colour);

// Dispatches events (including queued ones) for `length`.
void DispatchFor(std::chrono::milliseconds length);

}  // namespace vigil::widgets::test
