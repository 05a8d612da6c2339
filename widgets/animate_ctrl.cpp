/*
 * Turns clip frames into bitmaps and picks the one to show from the time elapsed, not from a count
 * of timer ticks. Open loads frame 0, and Play fixes the range and start time and starts the
 * timer. Ticks and repaints both go through FollowPlayTime, which has LoadFrame build the bitmap
 * that OnPaint draws. A frame that cannot be read closes the clip, which also stops the timer.
 */
#include "widgets/animate_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vigil::widgets {

CAnimateCtrl::CAnimateCtrl(wxWindow* parent, int id, int clipStyle, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE), m_clipStyle(clipStyle), m_timer(this) {
  // wxAutoBufferedPaintDC needs this style; OnPaint then has to fill the whole background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CAnimateCtrl::OnPaint, this);
  Bind(wxEVT_TIMER, &CAnimateCtrl::OnTimer, this);
}

void CAnimateCtrl::SetClock(Clock clock) { m_clock = std::move(clock); }

bool CAnimateCtrl::Open(const wxString& path) {
  Close();
  if (!m_clip.Open(path)) return false;
  std::vector<uint8_t> first;
  // The key colour must be known before LoadFrame runs, since that compares each pixel with it in
  // the transparent style.
  if (m_clip.FrameRgb(0, first)) std::memcpy(m_key, first.data(), sizeof m_key);
  if (!LoadFrame(0)) return false;
  Refresh(false);
  if (!(m_clipStyle & kCentre)) {
    InvalidateBestSize();
    SetMinSize(GetBestSize());
    SetSize(GetBestSize());
  }
  return IsOpen();
}

bool CAnimateCtrl::Play(unsigned from, unsigned to, int repeat) {
  if (!IsOpen() || repeat == 0) return false;
  const size_t last = m_clip.FrameCount() - 1;
  // For a clip of 10 frames, Play(2, kLastFrame) gives 2 to 9 and a `from` of 12 gives 9 to 9. A
  // `to` before `from` plays the single frame `from`.
  m_from = std::min<size_t>(from, last);
  m_to = std::max(m_from, std::min<size_t>(to, last));
  m_repeat = repeat;
  m_playStart = m_clock ? m_clock() : std::chrono::steady_clock::now();
  if (!LoadFrame(m_from)) return false;
  Refresh(false);
  // Rounds to the nearest millisecond, at least 1: 66667 microseconds give 67. The rounding adds
  // no drift, because the tick only decides when to look at the clock.
  const uint64_t ms = (uint64_t{m_clip.MicroSecondsPerFrame()} + 500) / 1000;
  m_timer.Start(int(std::clamp<uint64_t>(ms, 1, 0x7FFFFFFF)));
  return true;
}

void CAnimateCtrl::Stop() { m_timer.Stop(); }

void CAnimateCtrl::Close() {
  Stop();
  m_clip.Close();
  // LoadFrame skips its work when the index matches and a bitmap exists; a bitmap kept here would
  // pass for frame 0 of the next clip.
  m_frame = wxBitmap();
  m_current = 0;
  Refresh();
}

void CAnimateCtrl::OnTimer(wxTimerEvent&) {
  const size_t shown = m_current;
  if (FollowPlayTime() && m_current != shown) Refresh(false);
}

bool CAnimateCtrl::FollowPlayTime() {
  if (!IsPlaying()) return true;
  const auto now = m_clock ? m_clock() : std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - m_playStart).count();
  // For frames 2 to 6 played twice, step 7 is in the second round (7 / 5 = 1) and shows 2 + 7 % 5
  // = 4; step 10 ends the play on frame 6. A clock that runs backwards counts as no time elapsed.
  const uint64_t step = uint64_t(std::max<decltype(elapsed)>(elapsed, 0)) / m_clip.MicroSecondsPerFrame();
  const uint64_t frames = m_to - m_from + 1;
  // A counted play ends on its last frame once its rounds have played.
  const bool ended = m_repeat > 0 && step / frames >= uint64_t(m_repeat);
  if (!LoadFrame(ended ? m_to : m_from + size_t(step % frames))) return false;
  if (ended) Stop();
  return true;
}

bool CAnimateCtrl::LoadFrame(size_t index) {
  if (index == m_current && m_frame.IsOk()) return true;
  m_current = index;
  std::vector<uint8_t> rgb;
  if (!m_clip.FrameRgb(index, rgb)) {
    Close();
    return false;
  }
  if (m_clipStyle & kTransparent) {
    const wxColour behind = BehindColour();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
      if (std::memcmp(&rgb[i], m_key, 3) != 0) continue;
      rgb[i] = behind.Red();
      rgb[i + 1] = behind.Green();
      rgb[i + 2] = behind.Blue();
    }
  }
  const Size size = m_clip.FrameSize();
  wxImage image(size.cx, size.cy, false);
  std::memcpy(image.GetData(), rgb.data(), rgb.size());
  m_frame = wxBitmap(image);
  return true;
}

wxColour CAnimateCtrl::BehindColour() const {
  return GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
}

wxSize CAnimateCtrl::DoGetBestSize() const {
  // A centred or empty control has no clip size to ask for, so it reports its minimum size, or 0
  // by 0 if that is not fully set.
  if ((m_clipStyle & kCentre) || !IsOpen()) return GetMinSize().IsFullySpecified() ? GetMinSize() : wxSize(0, 0);
  const Size size = m_clip.FrameSize();
  return {size.cx, size.cy};
}

void CAnimateCtrl::OnPaint(wxPaintEvent&) {
  // A redraw shows the frame due now, also one that comes before the timer's tick.
  FollowPlayTime();
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(BehindColour()));
  dc.Clear();
  // With no frame, the cleared background is all that is drawn, which also wipes the last picture
  // after a failed load.
  if (!m_frame.IsOk()) return;
  const wxSize area = GetClientSize();
  wxPoint at(0, 0);
  if (m_clipStyle & kCentre)
    at = {(area.x - m_frame.GetWidth()) / 2, (area.y - m_frame.GetHeight()) / 2};
  dc.DrawBitmap(m_frame, at);
}

}  // namespace vigil::widgets
