#pragma once
// The owner-drawn push button of the dialogs: a push-button face, an icon (with a
// disabled look made from it) and the caption, laid out by button_layout.h; a tooltip
// whose text travels in the window text behind the caption ("caption\ntip"); and
// fitting of the button to its image and caption.
#include "widgets/button_layout.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/animate.h>
#include <wx/generic/animate.h>

#include <vector>

namespace vigil::widgets {

class COXBitmapButton : public wxControl {
 public:
  COXBitmapButton() = default;
  COXBitmapButton(wxWindow* parent, wxWindowID id, const wxString& label,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0, uint32_t buttonStyle = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0, uint32_t buttonStyle = 0);

  // Loads icon `iconResource` (see icon_resources.h) at cx x cy pixels (0: 32) and makes
  // its grey and disabled entries. False when there is no such icon; the button then
  // has no image.
  bool SetIconImage(const wxString& iconResource, bool bResize = false, unsigned cx = 0,
                    unsigned cy = 0);
  bool SetIconImage(int iconId, bool bResize = false, unsigned cx = 0, unsigned cy = 0);

  // Shows an animation clip instead of the icon: "<name>.gif" in the icon folder, named
  // `aviResource` when not empty, else by `nAviID`. The clip plays once each time the
  // mouse comes over the button. False when the clip cannot be opened (the icon stays).
  bool SetAviImage(unsigned nAviID, const wxString& aviResource = wxString(),
                   bool bResize = false);
  // Draws the button's face as it is now (pressed, focused, disabled) where the child
  // window at `child` (in the button's client area) stands, at that child's origin of
  // `dc`: what shows through the clip's background.
  void DrawFaceUnder(wxDC& dc, const wxRect& child);
  // The animation control while a clip is loaded; null otherwise.
  wxGenericAnimationCtrl* GetAnimationCtrl() const { return m_animateCtrl; }
  bool IsMouseOver() const { return m_bMouseOver; }

  // Sets the tip part of the window text (the caption stays).
  void SetTipText(const wxString& tip);
  // Creates (TRUE) or removes (FALSE) the tooltip.
  bool EnableTipControl(bool enable);
  bool SetButtonEnabled(bool enable);
  bool IsButtonEnabled() const { return IsThisEnabled(); }

  // The window text is the caption and the tip; the tooltip follows every new text.
  void SetLabel(const wxString& label) override;
  wxString GetLabel() const override { return m_text; }
  wxString GetCaption() const;

  virtual void SizeToContent();
  virtual wxSize GetContentSize() const;

  // The button's images: 0 normal, 1 grey, 2 disabled (empty without an icon).
  const std::vector<wxBitmap>& GetImageList() const { return m_imageList; }
  // The layout for the current size and state.
  ButtonLayout GetLayout(bool pressed) const;
  bool IsPressed() const { return m_bLButtonDown && m_bMouseOver; }

 protected:
  virtual ButtonLayout CalcLayout(bool pressed, const wxRect& item) const;
  virtual void DrawBackground(wxDC& dc, const wxRect& rect, bool pressed, bool focused);
  virtual void DrawImage(wxDC& dc, const Rect& where);
  virtual void DrawCaption(wxDC& dc, const Rect& where);
  virtual void DrawFocus(wxDC& dc, const wxRect& rect, bool pressed);

  wxSize DoGetBestClientSize() const override;
  bool AcceptsFocus() const override { return IsThisEnabled(); }

 private:
  wxSize GetImageSize() const;
  Size MeasureCaption() const;
  void RefreshTip();
  void Click();
  void DestroyAnimation();
  // Tracks the cursor over the button (and its clip) for the clip's one play per visit.
  void CheckMouseOver(const wxPoint& screenPoint);
  void OnClipMouse(wxMouseEvent& event);

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnSysColourChanged(wxSysColourChangedEvent& event);

  wxString m_text;
  std::vector<wxBitmap> m_imageList;
  wxGenericAnimationCtrl* m_animateCtrl = nullptr;
  bool m_bAviPlayed = false;
  wxColour m_clrText{0, 0, 0};
  bool m_tipEnabled = false;
  bool m_bMouseOver = false;
  bool m_bLButtonDown = false;
  uint32_t m_buttonStyle = 0;
};

// Enter pressed in `dialog` outside a button clicks the button `id` (the dialog's
// default button; bitmap buttons cannot be a dialog's native default).
void ClickOnEnter(wxWindow& dialog, wxWindowID id);
// Esc pressed in `dialog` clicks the button `id` when it is enabled (the toolkit gives
// Esc only to its own push buttons).
void ClickOnEscape(wxWindow& dialog, wxWindowID id);

}  // namespace vigil::widgets
