#pragma once
// A window manager for the program tests, which run on a bare X server: it maps the
// windows the program shows and keeps their window states (WM_STATE) as a desktop
// would. A window shown with the hint to start minimised, or that its program asks to
// iconify, is (left) unmapped and marked iconic; a window its program withdraws (hides)
// loses its state. The test closes or minimises a window
// as its title bar's buttons would, and restores an iconic one as a click in a task bar
// would.
#include <ostream>
#include <set>
#include <string>
#include <thread>

// Xlib's own types, declared here so that its macros stay out of the tests.
struct _XDisplay;
union _XEvent;

namespace vigil::test {

class TestWindowManager {
 public:
  enum class State { kNoWindow, kWithdrawn, kNormal, kIconic };

  // Manages the windows of DISPLAY until destroyed; Running() is false when the display
  // cannot be opened or another window manager has it.
  TestWindowManager();
  ~TestWindowManager();
  TestWindowManager(const TestWindowManager&) = delete;
  TestWindowManager& operator=(const TestWindowManager&) = delete;

  bool Running() const { return m_thread.joinable(); }

  // The state of the top-level window titled `title` (its UTF-8 title).
  State StateOf(const std::string& title);
  // Asks the window titled `title` to close (WM_DELETE_WINDOW); false when there is none.
  bool Close(const std::string& title);
  // Maps the window titled `title` again; false when there is none.
  bool Restore(const std::string& title);
  // Minimises the window titled `title` as its title bar's button would; false when
  // there is none.
  bool Iconify(const std::string& title);

 private:
  void Manage();
  using WindowId = unsigned long;  // an X window
  void OnEvent(_XEvent& event);
  void SetState(WindowId window, long state);
  WindowId FindWindow(const std::string& title);

  _XDisplay* m_managing = nullptr;  // the manager thread's connection
  _XDisplay* m_asking = nullptr;    // the test's connection
  int m_stop[2] = {-1, -1};
  // Windows this manager unmapped itself, to tell their unmap from a withdrawal; only
  // the manager thread touches it.
  std::set<WindowId> m_iconifiedByUs;
  std::thread m_thread;
};

// Asks the window titled `title` to close as a window manager does for its title bar's
// close button (WM_DELETE_WINDOW), from a display connection of its own and with no
// window manager needed; false when there is no such window.
bool AskToClose(const std::string& title);

// For test messages: the state's name.
inline void PrintTo(TestWindowManager::State state, std::ostream* out) {
  static const char* const kNames[] = {"no window", "withdrawn", "normal", "iconic"};
  *out << kNames[static_cast<int>(state)];
}

}  // namespace vigil::test
