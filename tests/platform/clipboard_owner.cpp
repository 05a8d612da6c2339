/*
 * Polls the X server over its own connection until CLIPBOARD has no owner; without a display it
 * returns false at once.
 */
#include "clipboard_owner.h"

#include "test_support.h"

#include <X11/Xlib.h>

namespace vigil::test {

bool WaitUntilClipboardHasNoOwner() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const bool gone = YieldUntil([&] { return XGetSelectionOwner(display, clipboard) == None; });
  XCloseDisplay(display);
  return gone;
}

}  // namespace vigil::test
