#pragma once
// The owner of the CLIPBOARD selection as the X server of $DISPLAY sees it.

namespace vigil::test {

// Waits until the server has let the clipboard's owner go (with its connection, when
// that program ended); false when it still has one after the wait's bound.
bool WaitUntilClipboardHasNoOwner();

}  // namespace vigil::test
