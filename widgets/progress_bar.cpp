/*
 * Paints a progress bar as an outlined trough with a filled part whose length is worked out again
 * at each paint. The setters keep the range at 1 or more and the value between 0 and the range,
 * which the division in OnPaint relies on. They only mark the window for repaint; RepaintNow
 * paints it without waiting for the event loop.
 */
#include "widgets/progress_bar.h"

#include "widgets/step_position.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>

namespace vigil::widgets {

ProgressBar::ProgressBar(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE), m_range(std::max(range, 1)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &ProgressBar::OnPaint, this);
  SetInitialSize(size);
}

void ProgressBar::SetRange(int range) {
  m_range = std::max(range, 1);
  m_value = std::min(m_value, m_range);
  Refresh();
}

void ProgressBar::SetValue(int value) {
  value = std::clamp(value, 0, m_range);
  if (value == m_value) return;
  m_value = value;
  Refresh();
}

void ProgressBar::StepIt() { SetValue(SteppedPosition(m_value, 1, m_range)); }

wxSize ProgressBar::DoGetBestClientSize() const { return FromDIP(wxSize(100, 14)); }

void ProgressBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxRect trough = GetClientRect();
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(trough);
  const wxRect inside = wxRect(trough).Deflate(1);
  // The product is taken in 64 bits so that it cannot overflow. An inside width of 98 at value 50
  // of 200 gives 24, the fraction dropped.
  const int filled = int(int64_t(inside.width) * m_value / m_range);
  if (filled <= 0 || inside.height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
  dc.DrawRectangle(inside.x, inside.y, filled, inside.height);
}

void RepaintNow(wxWindow& window) {
  window.Refresh();
  window.Update();
}

}  // namespace vigil::widgets
