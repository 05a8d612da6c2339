#pragma once
// Watches busy work on the main thread from inside one of its waits (a pause, a wait for a
// reply), so that nothing depends on how long the work lasts: the watch shows a window of
// one colour over part of another before the work; the first call while the program is
// busy hides it, then lets the work draw (KeepDrawn)
// until that part is seen on the screen without the cover, clicks at a point through the
// test's own display connection, and lets the work draw a while more, so that the click
// reaches the program while it is busy. Other calls only let it draw.
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace vigil::widgets::test {

class BusyWatch {
 public:
  // The cover goes over `area` (screen coordinates); the click goes to `click`;
  // `watched` is the window the work shows its progress in.
  BusyWatch(const wxRect& area, const wxPoint& click, wxWindow* watched);
  ~BusyWatch();
  BusyWatch(const BusyWatch&) = delete;
  BusyWatch& operator=(const BusyWatch&) = delete;

  // Shows the cover before the work; whether it was drawn.
  bool Cover();

  // Called from the work's wait on the main thread.
  void operator()();

  bool seen = false;      // the call while busy came and watched
  bool drawn = false;     // the area seen without the cover
  bool clicked = false;   // the click made
  bool idleLook = false;  // `watched` enabled (drawn as when idle) at that call
  wxImage picture;        // the area as last seen

 private:
  wxWindow* m_cover = nullptr;
  wxRect m_area;
  wxPoint m_click;
  wxWindow* m_watched;
};

}  // namespace vigil::widgets::test
