#pragma once
// A connection of its own to the test's X display, for a thread that watches the screen
// or gives it input while the program's main thread is busy: pictures are read, pointer
// clicks made and keys pressed straight at the X server, past the toolkit (whose calls
// would dispatch the program's events). One thread uses a connection at a time.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>
#include <vector>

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
  // The same with two clicks in a row, as a double click.
  bool DoubleClick(const wxPoint& at);
  // Moves the pointer to `at` without a click (the keyboard's window follows it on a
  // desktop without a window manager).
  bool MovePointer(const wxPoint& at);
  // Presses and releases the key named `key` (an X key name: "Return"), through the
  // test extension, for the window that has the keyboard. False when it cannot.
  bool PressKey(const char* key);
  // Asks `window` (a shown top-level window) to close, as its title bar's close button
  // does through the window manager.
  bool AskToClose(wxWindow* window);
  // The 32-bit items of the property `name` of `window`'s X window (a shown top-level
  // window); empty when it has none.
  std::vector<long> Property(wxWindow* window, const char* name);
  // The name of the atom `atom`.
  std::string AtomName(long atom);

 private:
  // Moves the pointer to `at` and clicks the left button `count` times in a row.
  bool Clicks(const wxPoint& at, int count);

  Display* m_display = nullptr;
  void* m_xtest = nullptr;  // the test extension's library
};

}  // namespace vigil::widgets::test
