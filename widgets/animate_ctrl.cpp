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
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CAnimateCtrl::OnPaint, this);
  Bind(wxEVT_TIMER, &CAnimateCtrl::OnTimer, this);
}

bool CAnimateCtrl::Open(const wxString& path) {
  Close();
  if (!m_clip.Open(path)) return false;
  std::vector<uint8_t> first;
  if (m_clip.FrameRgb(0, first)) std::memcpy(m_key, first.data(), sizeof m_key);
  ShowFrame(0);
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
  m_from = std::min<size_t>(from, last);
  m_to = std::max(m_from, std::min<size_t>(to, last));
  m_repeatsLeft = repeat;
  ShowFrame(m_from);
  const uint64_t ms = (uint64_t{m_clip.MicroSecondsPerFrame()} + 500) / 1000;
  m_timer.Start(int(std::clamp<uint64_t>(ms, 1, 0x7FFFFFFF)));
  return true;
}

void CAnimateCtrl::Stop() { m_timer.Stop(); }

void CAnimateCtrl::Close() {
  Stop();
  m_clip.Close();
  m_frame = wxBitmap();
  m_current = 0;
  Refresh();
}

void CAnimateCtrl::OnTimer(wxTimerEvent&) {
  if (m_current < m_to) {
    ShowFrame(m_current + 1);
    return;
  }
  // The last frame of a round: the next round, or the end.
  if (m_repeatsLeft > 0 && --m_repeatsLeft == 0) {
    Stop();
    return;
  }
  ShowFrame(m_from);
}

void CAnimateCtrl::ShowFrame(size_t index) {
  m_current = index;
  std::vector<uint8_t> rgb;
  if (!m_clip.FrameRgb(index, rgb)) {
    Close();
    return;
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
  Refresh(false);
}

wxColour CAnimateCtrl::BehindColour() const {
  return GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
}

wxSize CAnimateCtrl::DoGetBestSize() const {
  if ((m_clipStyle & kCentre) || !IsOpen()) return GetMinSize().IsFullySpecified() ? GetMinSize() : wxSize(0, 0);
  const Size size = m_clip.FrameSize();
  return {size.cx, size.cy};
}

void CAnimateCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(BehindColour()));
  dc.Clear();
  if (!m_frame.IsOk()) return;
  const wxSize area = GetClientSize();
  wxPoint at(0, 0);
  if (m_clipStyle & kCentre)
    at = {(area.x - m_frame.GetWidth()) / 2, (area.y - m_frame.GetHeight()) / 2};
  dc.DrawBitmap(m_frame, at);
}

}  // namespace vigil::widgets
