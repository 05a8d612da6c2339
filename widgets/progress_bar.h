#pragma once
// A progress bar that paints itself (a trough in the window colour, filled in the
// selection colour), and RepaintNow, which draws a window at once. Work that holds up the event loop (a download, a pass over every user)
// moves such a bar and has it drawn with RepaintNow as it goes, at the pace of the eye
// (ProgressPace): the toolkit's own bar takes its new length only when the event loop
// lays it out again, so it would stand still until the work ends.
#include <wx/window.h>

namespace vigil::widgets {

class ProgressBar : public wxWindow {
 public:
  ProgressBar(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // The value of a full bar (at least 1); the value is kept within it.
  void SetRange(int range);
  int GetRange() const { return m_range; }
  // A value outside 0 to the range is taken as the nearer end.
  void SetValue(int value);
  int GetValue() const { return m_value; }
  // One step on; a step past the full bar starts it over from the beginning
  // (SteppedPosition), as a bar stepped once per item of the work must.
  void StepIt();

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);

  int m_range = 1;
  int m_value = 0;
};

// Draws what is invalid of `window` now, also while the event loop is held up.
void RepaintNow(wxWindow& window);

}  // namespace vigil::widgets
