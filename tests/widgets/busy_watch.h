#pragma once
// Watches busy work on the main thread from inside one of its waits (a pause, a wait for a
// reply), so that nothing depends on how long the work lasts: the first call hides a
// window of one colour that covers part of another, then lets the work draw (KeepDrawn)
// until that part is seen on the screen without the cover, clicks at a point through the
// test's own display connection, and lets the work draw a while more, so that the click
// reaches the program while it is busy. Later calls only let it draw.
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace vigil::widgets::test {

class BusyWatch {
 public:
  // `cover` shown in `coverColour` over `area` (screen coordinates); the click goes to
  // `click`; `watched` is a window the work should have taken input from meanwhile.
  BusyWatch(wxWindow* cover, const wxColour& coverColour, const wxRect& area, const wxPoint& click,
            wxWindow* watched);

  // Called from the work's wait on the main thread.
  void operator()();

  int calls = 0;
  bool drawn = false;     // the area seen without the cover
  bool clicked = false;   // the click made
  bool disabled = false;  // `watched` taking no input at the first call
  wxImage picture;        // the area as last seen

 private:
  wxWindow* m_cover;
  wxColour m_coverColour;
  wxRect m_area;
  wxPoint m_click;
  wxWindow* m_watched;
};

}  // namespace vigil::widgets::test
