#pragma once
// The animation control: plays an AVI clip (widgets/avi_clip.h) in a window. The frame
// shown is the one due at the time since the play began (a frame lasts the clip's frame
// time): a tick or a redraw that comes late shows the frame of its moment, skipping those
// missed, and a counted play ends after exactly its rounds of play time. A clip that
// cannot be read leaves the control empty and is reported nowhere (LastError() says why).
#include "widgets/avi_clip.h"
#include "widgets/keep_drawn.h"

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace vigil::widgets {

// Its ticks only draw: they go on while the program is busy (widgets/keep_drawn.h).
class CAnimateCtrl : public wxWindow, public TicksWhileBusy {
 public:
  // Clip styles: kCentre draws the clip centred in the control, which keeps its size
  // (otherwise the control takes the clip's size and draws it at its top left);
  // kTransparent paints the clip's background colour (its first frame's top left
  // pixel) in the colour of the window behind.
  enum ClipStyle { kCentre = 1, kTransparent = 2 };
  // As the last frame of Play: the clip's last frame.
  static constexpr unsigned kLastFrame = 0xFFFF;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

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

  // The clock plays are timed by (empty: the steady clock).
  void SetClock(Clock clock);

  bool IsOpen() const { return m_clip.IsOpen(); }
  bool IsPlaying() const { return m_timer.IsRunning(); }
  size_t CurrentFrame() const { return m_current; }
  ClipError LastError() const { return m_clip.LastError(); }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnTimer(wxTimerEvent& event);
  void OnPaint(wxPaintEvent& event);
  // While playing: makes the frame due now the one shown, and stops once the rounds are
  // played, on the last frame. False when the control was emptied.
  bool FollowPlayTime();
  // Makes frame `index` the one shown; the control is emptied when it cannot be drawn.
  // False then.
  bool LoadFrame(size_t index);
  wxColour BehindColour() const;

  int m_clipStyle;
  AviClip m_clip;
  wxTimer m_timer;
  wxBitmap m_frame;
  uint8_t m_key[3] = {0, 0, 0};
  size_t m_current = 0;
  size_t m_from = 0;
  size_t m_to = 0;
  int m_repeat = 0;  // rounds of the play, -1 until stopped
  Clock m_clock;
  std::chrono::steady_clock::time_point m_playStart{};
};

}  // namespace vigil::widgets
