#pragma once
// A static text with its own text colour, a background in its own colour and its own
// font (a copy of the font it was given, replaceable). It can carry a tooltip with its
// text and can fit its window to its text.
#include <wx/control.h>
#include <wx/font.h>

#include <cstdint>

namespace vigil::widgets {

// Static styles: the low byte is the kind, the other bits are flags.
enum StaticStyle : uint32_t {
  SS_LEFT = 0x0,
  SS_CENTER = 0x1,
  SS_RIGHT = 0x2,
  SS_ICON = 0x3,
  SS_LEFTNOWORDWRAP = 0xB,
  SS_SIMPLE = 0xC,
  SS_BITMAP = 0xE,
  SS_NOPREFIX = 0x80,
  SS_NOTIFY = 0x100,
  SS_CENTERIMAGE = 0x200,
};

// A text style: a low byte of 0, 1, 2, 11 or 12 with no further bit of the low byte.
bool IsTextStyle(uint32_t staticStyle);

class COXStatic : public wxControl {
 public:
  COXStatic();
  // Creates the window and initialises it.
  virtual bool Create(const wxString& text, uint32_t staticStyle, const wxRect& rect,
                      wxWindow* parent, wxWindowID id);

  void SetForegroundColor(const wxColour& colour, bool redraw);
  const wxColour& GetForegroundColor() const { return m_clrText; }
  const wxColour& GetBackgroundColor() const { return m_clrBackground; }

  // Replaces the own font with a copy of `font`; null drops the own font (the window's
  // font is used). False, without an own font, when `font` is not a usable font.
  bool CreateTextFont(const wxFont* font, bool redraw);
  // Copies the own font into `font`; false when there is none yet.
  bool QueryTextFont(wxFont* font) const;
  const wxFont& GetTextFont() const { return m_font; }

  void SetToolTipActive(bool active) { m_bToolTipActive = active; }
  void SetFitToText(bool fit) { m_bFitToText = fit; }
  const wxString& GetToolTipText() const { return m_sToolTipText; }
  uint32_t GetStaticStyle() const { return m_staticStyle; }

  void SetLabel(const wxString& label) override;

  // Resizes the window to its text (when fitting is on) or to the recorded rectangle.
  void FitToText();

 protected:
  virtual bool TakeWindowFont();
  virtual bool InitializeStatic();
  virtual void RefreshToolTipText();
  // The text colour for painting.
  virtual wxColour TextColour() const { return m_clrText; }

  wxSize DoGetBestClientSize() const override;

  bool m_bToolTipActive = false;
  bool m_bFitToText = false;
  wxString m_sToolTipText;
  wxFont m_font;

 private:
  wxSize MeasureText() const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);

  wxColour m_clrBackground;
  wxColour m_clrText;
  wxRect m_rectRecorded;
  uint32_t m_staticStyle = SS_LEFT;
  bool m_bFontTaken = false;
  bool m_bFitting = false;  // FitToText is resizing the window
};

}  // namespace vigil::widgets
