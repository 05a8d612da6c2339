#pragma once
// The animation control: plays an AVI clip (widgets/avi_clip.h) in a window, one frame
// each time the clip's frame time has passed. A clip that cannot be read leaves the
// control empty and is reported nowhere (LastError() says why).
#include "widgets/avi_clip.h"

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstddef>

namespace vigil::widgets {

class CAnimateCtrl : public wxWindow {
 public:
  // Clip styles: kCentre draws the clip centred in the control, which keeps its size
  // (otherwise the control takes the clip's size and draws it at its top left);
  // kTransparent paints the clip's background colour (its first frame's top left
  // pixel) in the colour of the window behind.
  enum ClipStyle { kCentre = 1, kTransparent = 2 };
  // As the last frame of Play: the clip's last frame.
  static constexpr unsigned kLastFrame = 0xFFFF;

  CAnimateCtrl(wxWindow* parent, int id, int clipStyle = 0,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // Opens the clip file `path` and shows its first frame; a clip that cannot be read
  // leaves the control empty and gives false. Stops and closes what played before.
  bool Open(const wxString& path);
  // Plays frames `from` to `to` (a number past the last frame: the last frame), `repeat`
  // times (-1: until stopped), showing `from` at once. False when no clip is open.
  bool Play(unsigned from, unsigned to, int repeat);
  // Stops where the clip is; the frame shown stays.
  void Stop();
  // Stops and closes the clip: the control is empty.
  void Close();

  bool IsOpen() const { return m_clip.IsOpen(); }
  bool IsPlaying() const { return m_timer.IsRunning(); }
  size_t CurrentFrame() const { return m_current; }
  ClipError LastError() const { return m_clip.LastError(); }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnTimer(wxTimerEvent& event);
  void OnPaint(wxPaintEvent& event);
  // Makes frame `index` the one shown; the control is emptied when it cannot be drawn.
  void ShowFrame(size_t index);
  wxColour BehindColour() const;

  int m_clipStyle;
  AviClip m_clip;
  wxTimer m_timer;
  wxBitmap m_frame;
  uint8_t m_key[3] = {0, 0, 0};
  size_t m_current = 0;
  size_t m_from = 0;
  size_t m_to = 0;
  int m_repeatsLeft = 0;
};

}  // namespace vigil::widgets
