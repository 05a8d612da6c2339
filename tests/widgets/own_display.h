#pragma once
// A connection of its own to the test's X display, for a thread that watches the screen
// or gives it input while the program's main thread is busy: pictures are read and
// pointer clicks made straight at the X server, past the toolkit (whose calls would
// dispatch the program's events). One thread uses a connection at a time.
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

#include "gui_test_support.h"

namespace vigil::widgets::test {

class OwnDisplay {
 public:
  OwnDisplay();
  ~OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  bool IsOpen() const { return m_display != nullptr; }
  // The pixels of `rect` of the screen.
  wxImage Picture(const wxRect& rect);
  // Moves the pointer to `at` (screen coordinates) and clicks the left button there,
  // through the X server's test extension. False when the extension is missing.
  bool Click(const wxPoint& at);
  // Asks `window` (a shown top-level window) to close, as its title bar's close button
  // does through the window manager.
  bool AskToClose(wxWindow* window);

 private:
  Display* m_display = nullptr;
  void* m_xtest = nullptr;  // the test extension's library
};

}  // namespace vigil::widgets::test
