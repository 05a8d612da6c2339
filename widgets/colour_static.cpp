/*
 * Paints a text in its own colours and font and keeps the window's size in step with it. Create
 * stores the style and label, then InitializeStatic records the rectangle, sets the tooltip and
 * takes the font. With fitting on, a new label, font or size leads to FitToText. The tooltip and
 * fitting switches only set flags, so they belong before Create or need a later SetLabel to show.
 */
#include "widgets/colour_static.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace vigil::widgets {

bool IsTextStyle(uint32_t staticStyle) {
  switch (staticStyle & 0xFF) {
    case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_LEFTNOWORDWRAP: case SS_SIMPLE:
      return true;
    default:
      return false;
  }
}

COXStatic::COXStatic()
    : m_clrBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)),
      m_clrText(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)) {}

bool COXStatic::Create(const wxString& text, uint32_t staticStyle, const wxRect& rect,
                       wxWindow* parent, wxWindowID id) {
  m_staticStyle = staticStyle;
  if (!wxControl::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)) {
    return false;
  }
  // wxAutoBufferedPaintDC requires this style; OnPaint fills the whole background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The base class version is called on purpose: the override would fit the window before its
  // rectangle is recorded and its font taken.
  wxControl::SetLabel(text);
  Bind(wxEVT_PAINT, &COXStatic::OnPaint, this);
  Bind(wxEVT_SIZE, &COXStatic::OnSize, this);
  return InitializeStatic();
}

bool COXStatic::InitializeStatic() {
  // Recorded before the font is taken, since TakeWindowFont may already resize the window.
  m_rectRecorded = GetRect();
  RefreshToolTipText();
  if (!m_bFontTaken) m_bFontTaken = TakeWindowFont();
  return true;
}

bool COXStatic::TakeWindowFont() {
  // Kinds without text count as done and keep no own font, so QueryTextFont returns false for
  // them.
  if (!IsTextStyle(m_staticStyle)) return true;
  const wxFont font = GetFont();
  if (!font.IsOk()) return false;
  m_font = font;
  if (m_bFitToText) FitToText();
  return true;
}

void COXStatic::RefreshToolTipText() {
  if (!m_bToolTipActive) return;
  m_sToolTipText = IsTextStyle(m_staticStyle) ? GetLabel() : wxString();
  if (!GetHandle()) return;
  if (m_sToolTipText.empty()) {
    UnsetToolTip();
  } else {
    SetToolTip(m_sToolTipText);
  }
}

void COXStatic::SetForegroundColor(const wxColour& colour, bool redraw) {
  m_clrText = colour;
  if (redraw) Refresh();
}

// The old font is dropped first, so an unusable `font` leaves the window's font in use, and that
// path neither refits nor redraws. With fitting on, `redraw` is not looked at.
bool COXStatic::CreateTextFont(const wxFont* font, bool redraw) {
  m_font = wxNullFont;
  if (font) {
    if (!font->IsOk()) return false;
    m_font = *font;
  }
  if (m_bFitToText) {
    FitToText();
  } else if (redraw) {
    Refresh();
  }
  return true;
}

bool COXStatic::QueryTextFont(wxFont* font) const {
  if (!m_font.IsOk()) return false;
  *font = m_font;
  return true;
}

void COXStatic::SetLabel(const wxString& label) {
  wxControl::SetLabel(label);
  RefreshToolTipText();
  if (m_bFitToText) FitToText();
  InvalidateBestSize();
  Refresh();
  Update();
}

wxSize COXStatic::MeasureText() const {
  wxClientDC dc(const_cast<COXStatic*>(this));
  dc.SetFont(m_font.IsOk() ? m_font : GetFont());
  return dc.GetTextExtent(wxControl::RemoveMnemonics(GetLabel()));
}

wxSize COXStatic::DoGetBestClientSize() const { return MeasureText(); }

void COXStatic::FitToText() {
  if (!IsTextStyle(m_staticStyle) || !GetParent()) return;
  wxRect target = m_rectRecorded;
  if (m_bFitToText) {
    // Fitting starts from the current rectangle, not the recorded one, and limits the text to the
    // parent's client area.
    target = GetRect();
    const wxSize parent = GetParent()->GetClientSize();
    wxSize text = MeasureText();
    text.x = std::min(text.x, parent.x);
    text.y = std::min(text.y, parent.y);
    if (m_staticStyle & SS_CENTERIMAGE) {
      // Shrinks equally above and below to keep the middle in place: height 30 and text 13 give 8
      // on each side and a height of 14, the odd pixel staying in the window.
      const int shrink = (target.height - text.y) / 2;
      target.y += shrink;
      target.height -= 2 * shrink;
    } else {
      target.height = text.y;
    }
    if (m_staticStyle & SS_CENTER) {
      const int shrink = (target.width - text.x) / 2;
      target.x += shrink;
      target.width -= 2 * shrink;
    } else if (m_staticStyle & SS_RIGHT) {
      // GetRight is the last pixel inside, hence the + 1. The right edge stays put: x 10, width
      // 100 and text 40 give x 70.
      target.x = target.GetRight() + 1 - text.x;
      target.width = text.x;
    } else {
      target.width = text.x;
    }
  }
  SetSize(target);
}

void COXStatic::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_bFitToText) {
    // Followed only while fitting is off, so that FitToText can go back to the last unfitted
    // rectangle once fitting is switched off.
    m_rectRecorded = GetRect();
    return;
  }
  // Given another size, the window fits its text again; fitting sets a size that is
  // already fitted, which ends here.
  if (m_bFitting) return;
  m_bFitting = true;
  FitToText();
  m_bFitting = false;
}

void COXStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(m_clrBackground));
  dc.Clear();
  // Icons, bitmaps and frames draw no text; a text with a further style bit (such as
  // SS_NOPREFIX) is drawn in the window's own font and colour.
  const bool own = IsTextStyle(m_staticStyle);
  // Leaves out the SS_NOPREFIX bit: 0x81 is no text style by IsTextStyle, but its kind is
  // SS_CENTER, so it is still drawn, centred.
  const uint32_t kind = m_staticStyle & 0x7F;
  if (!own && !IsTextStyle(kind)) return;
  dc.SetFont(own && m_font.IsOk() ? m_font : GetFont());
  dc.SetTextForeground(own ? TextColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  int align = (m_staticStyle & SS_CENTERIMAGE) ? wxALIGN_CENTER_VERTICAL : wxALIGN_TOP;
  if (kind == SS_CENTER) {
    align |= wxALIGN_CENTER_HORIZONTAL;
  } else if (kind == SS_RIGHT) {
    align |= wxALIGN_RIGHT;
  }
  const wxString text = (m_staticStyle & SS_NOPREFIX) ? GetLabel()
                                                      : wxControl::RemoveMnemonics(GetLabel());
  dc.DrawLabel(text, wxRect(GetClientSize()), align);
}

}  // namespace vigil::widgets
