/*
 * Draws and runs a push button with an icon or an animated clip beside its caption, and lets keys
 * in a dialog click a button. Mouse handlers keep the state flags, and OnPaint works out layout
 * and look anew from the current state. Icon and clip are alternatives: loading one successfully
 * drops the other. The clip is a child window that paints the button's face beneath itself and
 * hands its mouse events back to the button. m_text holds caption and tip in one string, from
 * which each part is taken when needed.
 */
#include "widgets/bitmap_button.h"

#include "widgets/grey_map.h"
#include "widgets/icon_resources.h"
#include "widgets/text_parts.h"

#include <wx/anybutton.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <functional>

namespace vigil::widgets {

namespace {

constexpr int kDefaultIconSize = 32;

wxRect ToWx(const Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// Entry 1: every pixel replaced by its grey level, transparency kept.
wxBitmap MakeGreyImage(const wxBitmap& icon) {
  wxImage image = icon.ConvertToImage();
  // wxImage keeps alpha in a plane of its own, so rewriting the RGB triples in place does not
  // touch it.
  GreyRgbPixels(image.GetData(), size_t(image.GetWidth()) * size_t(image.GetHeight()));
  return wxBitmap(image);
}

// Entry 2: the grey image, lightened as the toolkit shows disabled images; it carries
// none of the icon's colours.
wxBitmap MakeDisabledImage(const wxBitmap& grey) { return grey.ConvertToDisabled(); }

// The caption without its mnemonic marks ("&&" stays one "&"), and the index of the
// character that the mark underlines (-1 for none).
wxString StripMnemonic(const wxString& caption, int* accelIndex) {
  wxString out;
  *accelIndex = -1;
  // "Save && E&xit" becomes "Save & Exit" with index 8, the x. Only the first mark sets the index,
  // and a single "&" at the very end stays as text.
  for (size_t i = 0; i < caption.length(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.length()) {
      ++i;
      // The marked character is appended next, so its index is the present length of `out`.
      if (caption[i] != '&' && *accelIndex < 0) *accelIndex = int(out.length());
    }
    out += caption[i];
  }
  return out;
}

// The clip of a button. As an animation control of the transparent style it shows the
// clip's background colour (its first frame's top left pixel) as what lies behind it:
// here the button's face, drawn by the button under the clip.
class ButtonClip : public wxGenericAnimationCtrl {
 public:
  // These bindings are tried before the base control's own handlers, and neither handler calls
  // Skip, so the base's painting and frame stepping do not run as well.
  ButtonClip() {
    Bind(wxEVT_PAINT, &ButtonClip::OnClipPaint, this);
    Bind(wxEVT_TIMER, &ButtonClip::OnClipTimer, this);
  }

  bool LoadFile(const wxString& file, wxAnimationType type = wxANIMATION_TYPE_ANY) override {
    if (!wxGenericAnimationCtrl::LoadFile(file, type)) return false;
    const wxImage first = GetAnimation().GetFrame(0);
    // An invalid colour stands for "no key": the background is then not set and the frames are
    // drawn without a mask.
    m_key = first.IsOk() && first.GetWidth() > 0 && first.GetHeight() > 0
                ? wxColour(first.GetRed(0, 0), first.GetGreen(0, 0), first.GetBlue(0, 0))
                : wxColour();
    // Parts of a frame that the clip leaves empty take the key colour too.
    if (m_key.IsOk()) SetBackgroundColour(m_key);
    return true;
  }

 private:
  void OnClipPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The face goes down first, and the masked frame drawn over it leaves the key-coloured pixels
    // open. GetRect is in the button's coordinates, as DrawFaceUnder expects.
    if (auto* button = dynamic_cast<COXBitmapButton*>(GetParent())) button->DrawFaceUnder(dc, GetRect());
    const wxBitmap& frame = GetBackingStore();
    if (!frame.IsOk()) return;
    wxImage image = frame.ConvertToImage();
    if (m_key.IsOk()) image.SetMaskColour(m_key.Red(), m_key.Green(), m_key.Blue());
    dc.DrawBitmap(wxBitmap(image), 0, 0, true);
  }

  // The next frame of the clip, drawn through the paint above (the base control would
  // draw it straight onto the window, key colour and all).
  void OnClipTimer(wxTimerEvent&) {
    ++m_currentFrame;
    // With 10 frames, stepping on from frame 9 gives 10: a clip played once stops here, a looped
    // one goes on with frame 0.
    if (m_currentFrame == m_animation.GetFrameCount()) {
      if (!m_looped) {
        Stop();
        return;
      }
      m_currentFrame = 0;
    }
    // The backing store must hold the new frame before the repaint, because OnClipPaint draws from
    // it.
    IncrementalUpdateBackingStore();
    Refresh(false);
    const int delay = m_animation.GetDelay(m_currentFrame);
    // A one-shot timer, started again for each frame because each has its own delay. A delay that
    // is not positive becomes 1 ms, so that the clip keeps going.
    m_timer.Start(delay > 0 ? delay : 1, true);
  }

  wxColour m_key;
};

}  // namespace

COXBitmapButton::COXBitmapButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                 const wxPoint& pos, const wxSize& size, long style,
                                 uint32_t buttonStyle) {
  Create(parent, id, label, pos, size, style, buttonStyle);
}

bool COXBitmapButton::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size, long style,
                             uint32_t buttonStyle) {
  // wxWANTS_CHARS lets Tab and Enter arrive in OnKeyDown; otherwise the dialog's keyboard
  // navigation could take them first.
  if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxWANTS_CHARS)) {
    return false;
  }
  m_buttonStyle = buttonStyle;
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel(label);
  Bind(wxEVT_PAINT, &COXBitmapButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &COXBitmapButton::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click instead of a press. Without this
  // binding, rapid clicking would lose every other click.
  Bind(wxEVT_LEFT_DCLICK, &COXBitmapButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &COXBitmapButton::OnLeftUp, this);
  Bind(wxEVT_MOTION, &COXBitmapButton::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &COXBitmapButton::OnMotion, this);
  Bind(wxEVT_ENTER_WINDOW, &COXBitmapButton::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &COXBitmapButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &COXBitmapButton::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &COXBitmapButton::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &COXBitmapButton::OnFocus, this);
  Bind(wxEVT_SYS_COLOUR_CHANGED, &COXBitmapButton::OnSysColourChanged, this);
  return true;
}

bool COXBitmapButton::SetIconImage(int iconId, bool bResize, unsigned cx, unsigned cy) {
  return SetIconImage(wxString::Format("%d", iconId), bResize, cx, cy);
}

bool COXBitmapButton::SetIconImage(const wxString& iconResource, bool bResize, unsigned cx,
                                   unsigned cy) {
  // Emptied before loading, so a failed load leaves no icon. An existing clip is removed only
  // after the new icon has loaded.
  m_imageList.clear();
  // A side of 0 takes the default: cx 48 with cy 0 asks for 48 by 32.
  const wxSize size(cx ? int(cx) : kDefaultIconSize, cy ? int(cy) : kDefaultIconSize);
  const wxBitmapBundle bundle = LoadIconResource(iconResource, size);
  if (!bundle.IsOk()) {
    Refresh();
    return false;
  }
  const wxBitmap icon = bundle.GetBitmap(size);
  if (!icon.IsOk()) return false;
  // The order is fixed, since DrawImage picks by index: 0 the icon, 1 its grey image, 2 the
  // disabled image made from entry 1.
  m_imageList.push_back(icon);
  m_imageList.push_back(MakeGreyImage(icon));
  m_imageList.push_back(MakeDisabledImage(m_imageList[1]));
  // Has to come before sizing, because GetImageSize prefers the clip to the icon.
  DestroyAnimation();
  m_bAviPlayed = false;
  if (bResize) SizeToContent();
  InvalidateBestSize();
  Refresh();
  return true;
}

void COXBitmapButton::DestroyAnimation() {
  if (!m_animateCtrl) return;
  m_animateCtrl->Destroy();
  // Cleared at once: the other methods take a non-null pointer to mean that there is a clip to
  // measure, move and play.
  m_animateCtrl = nullptr;
}

bool COXBitmapButton::SetAviImage(unsigned nAviID, const wxString& aviResource, bool bResize) {
  // A name, when given, takes the number's place; nAviID 1373 alone leads to the file 1373.gif in
  // the icon folder.
  const wxString name = aviResource.empty() ? wxString::Format("%u", nAviID) : aviResource;
  const wxString file = IconFolder() + "/" + name + ".gif";
  if (!m_animateCtrl) {
    m_animateCtrl = new ButtonClip;
    if (!m_animateCtrl->Create(this, wxID_ANY, wxNullAnimation, wxPoint(0, 0),
                               wxDefaultSize, wxAC_NO_AUTORESIZE | wxBORDER_NONE)) {
      // A control whose Create failed is no child of the button, so nobody else would delete it.
      delete m_animateCtrl;
      m_animateCtrl = nullptr;
      return false;
    }
    // The clip is part of the button: its mouse events count as the button's.
    m_animateCtrl->Bind(wxEVT_MOTION, &COXBitmapButton::OnClipMouse, this);
    m_animateCtrl->Bind(wxEVT_ENTER_WINDOW, &COXBitmapButton::OnClipMouse, this);
    m_animateCtrl->Bind(wxEVT_LEAVE_WINDOW, &COXBitmapButton::OnClipMouse, this);
    m_animateCtrl->Bind(wxEVT_LEFT_DOWN, &COXBitmapButton::OnClipMouse, this);
    m_animateCtrl->Bind(wxEVT_LEFT_UP, &COXBitmapButton::OnClipMouse, this);
  } else {
    // An existing control is reused with its mouse bindings, but stopped before LoadFile replaces
    // the animation that its timer steps through.
    m_animateCtrl->Stop();
  }
  m_bAviPlayed = false;
  if (!wxFileExists(file) || !m_animateCtrl->LoadFile(file)) return false;
  const wxSize clip = m_animateCtrl->GetAnimation().GetSize();
  // wxAC_NO_AUTORESIZE leaves sizing to this code. It must happen before SizeToContent, as
  // GetImageSize measures the control and not the animation.
  m_animateCtrl->SetSize(clip);
  m_animateCtrl->SetInactiveBitmap(m_animateCtrl->GetAnimation().GetFrame(0));
  m_imageList.clear();
  if (bResize) SizeToContent();
  InvalidateBestSize();
  Refresh();
  return true;
}

void COXBitmapButton::OnClipMouse(wxMouseEvent& event) {
  wxMouseEvent forwarded(event);
  // Converted by way of the screen: point (5, 5) in a clip placed at (10, 8) becomes (15, 13) on
  // the button.
  forwarded.SetPosition(ScreenToClient(m_animateCtrl->ClientToScreen(event.GetPosition())));
  forwarded.SetEventObject(this);
  if (event.Leaving()) {
    // Leaving the clip onto the button is no leaving of the button.
    CheckMouseOver(wxGetMousePosition());
    return;
  }
  // Sent through the button's own handlers, so OnMotion, OnLeftDown and OnLeftUp need not know
  // whether the pointer was over the clip.
  GetEventHandler()->ProcessEvent(forwarded);
}

// Starts the clip once per visit: m_bAviPlayed blocks another start while the pointer stays, and a
// call with a point outside clears it. A clip still running then is not stopped. A disabled button
// counts as not being under the mouse.
void COXBitmapButton::CheckMouseOver(const wxPoint& screenPoint) {
  if (!m_animateCtrl) return;
  if (GetScreenRect().Contains(screenPoint) && IsThisEnabled()) {
    m_bMouseOver = true;
    if (!m_bAviPlayed) {
      m_animateCtrl->Play(false);
      m_bAviPlayed = true;
    }
  } else {
    m_bMouseOver = false;
    m_bAviPlayed = false;
  }
}

void COXBitmapButton::SetLabel(const wxString& label) {
  m_text = label;
  // The window's own label gets the caption alone, while m_text keeps the tip as well for
  // RefreshTip.
  wxControl::SetLabel(CaptionPart(label));
  RefreshTip();
  InvalidateBestSize();
  Refresh();
}

wxString COXBitmapButton::GetCaption() const { return CaptionPart(m_text); }

void COXBitmapButton::SetTipText(const wxString& tip) {
  // Joins the present caption with the new tip and goes through SetLabel, so tooltip, best size
  // and painting are brought up to date in one place.
  SetLabel(JoinCaptionAndTip(GetCaption(), tip));
}

bool COXBitmapButton::EnableTipControl(bool enable) {
  m_tipEnabled = enable;
  RefreshTip();
  return true;
}

void COXBitmapButton::RefreshTip() {
  const wxString tip = TipPart(m_text);
  if (m_tipEnabled && !tip.empty()) {
    SetToolTip(tip);
  } else {
    UnsetToolTip();
  }
}

bool COXBitmapButton::SetButtonEnabled(bool enable) {
  // Read before Enable changes it; the result is true when the button was disabled until this
  // call.
  const bool wasDisabled = !IsThisEnabled();
  Enable(enable);
  // OnLeftUp does nothing on a disabled button, so a press under way has to be dropped here or the
  // flag would stay set.
  if (!enable) m_bLButtonDown = false;
  Refresh();
  return wasDisabled;
}

wxSize COXBitmapButton::GetImageSize() const {
  // One pixel more on each side: a clip of 32 by 32 counts as 34 by 34, and OnPaint places it one
  // pixel in.
  if (m_animateCtrl) return m_animateCtrl->GetSize() + wxSize(2, 2);
  if (m_imageList.empty()) return {0, 0};
  return m_imageList[0].GetSize();
}

Size COXBitmapButton::MeasureCaption() const {
  const wxString caption = wxControl::RemoveMnemonics(GetCaption());
  // No caption takes no room at all, not even the height of a line.
  if (caption.empty()) return {};
  const wxSize extent = GetTextExtent(caption);
  return {extent.x, extent.y};
}

ButtonLayout COXBitmapButton::CalcLayout(bool pressed, const wxRect& item) const {
  const wxSize image = GetImageSize();
  const Size button{item.width, item.height};
  // The layout gets this adjusted size, not the raw text measure; the adjustment also takes the
  // button and the picture into account.
  const Size caption = CalcCaptionSize(m_buttonStyle, button, {image.x, image.y}, MeasureCaption());
  return CalcButtonLayout(m_buttonStyle, pressed, button, {image.x, image.y}, caption);
}

ButtonLayout COXBitmapButton::GetLayout(bool pressed) const {
  return CalcLayout(pressed, wxRect(GetClientSize()));
}

// Used by SizeToContent as well as for the best size, so explicit fitting and sizers arrive at the
// same size.
wxSize COXBitmapButton::GetContentSize() const {
  const wxSize image = GetImageSize();
  const Size s = CalcContentSize(m_buttonStyle, {image.x, image.y}, MeasureCaption());
  return {s.cx, s.cy};
}

void COXBitmapButton::SizeToContent() {
  SetClientSize(GetContentSize());
  // A button that shrinks uncovers part of its parent, which then has to be painted.
  if (GetParent()) GetParent()->Refresh();
}

wxSize COXBitmapButton::DoGetBestClientSize() const { return GetContentSize(); }

void COXBitmapButton::DrawBackground(wxDC& dc, const wxRect& rect, bool pressed, bool focused) {
  wxRendererNative& renderer = wxRendererNative::Get();
  // The first match wins: a pressed button looks pressed even with the focus, and a disabled one
  // never gets the focused look.
  if (pressed) {
    renderer.DrawPushButton(this, dc, rect, wxCONTROL_PRESSED);
  } else if (!IsThisEnabled()) {
    renderer.DrawPushButton(this, dc, rect, wxCONTROL_DISABLED);
  } else if (focused) {
    // One pixel smaller on each side, which leaves the edge to the black frame that DrawFocus
    // adds.
    renderer.DrawPushButton(this, dc, wxRect(rect).Deflate(1), wxCONTROL_FOCUSED);
  } else {
    renderer.DrawPushButton(this, dc, rect, 0);
  }
}

// Draws the whole face into a bitmap and copies out the part under `child`, since drawing a button
// at the child's size would give a small button instead of a section of this one. `child` is in
// the button's coordinates, while `dc` starts at the child's corner: for a child at (-3, 4) the
// part lands at (3, 0).
void COXBitmapButton::DrawFaceUnder(wxDC& dc, const wxRect& child) {
  const wxRect rect(GetClientSize());
  const wxRect under = child.Intersect(rect);
  if (under.IsEmpty()) return;
  wxBitmap face(rect.GetSize());
  {
    // The enclosing block ends this DC before GetSubBitmap runs, because a bitmap should not be
    // read while it is selected into a DC.
    wxMemoryDC memory(face);
    memory.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour()
                                             : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    memory.Clear();
    DrawBackground(memory, rect, IsPressed(), HasFocus());
  }
  dc.DrawBitmap(face.GetSubBitmap(under), under.x - child.x, under.y - child.y);
}

void COXBitmapButton::DrawImage(wxDC& dc, const Rect& where) {
  if (m_imageList.empty() || where.Width() == 0 || where.Height() == 0) return;
  // Entry 1 is not drawn here; it is only the source of entry 2.
  const size_t entry = IsThisEnabled() ? 0 : 2;
  const wxBitmap& bitmap = entry < m_imageList.size() ? m_imageList[entry] : m_imageList[0];
  dc.DrawBitmap(bitmap, where.left, where.top, true);
}

void COXBitmapButton::DrawCaption(wxDC& dc, const Rect& where) {
  const wxString caption = GetCaption();
  if (caption.empty() || where.Width() == 0 || where.Height() == 0) return;
  int align = wxALIGN_CENTER_VERTICAL;
  switch (HorizontalAlignment(m_buttonStyle)) {
    case BS_LEFT: align |= wxALIGN_LEFT; break;
    case BS_RIGHT: align |= wxALIGN_RIGHT; break;
    default: align |= wxALIGN_CENTER_HORIZONTAL; break;
  }
  int accel = -1;
  const wxString text = StripMnemonic(caption, &accel);
  const wxColour oldColour = dc.GetTextForeground();
  const wxRect rect = ToWx(where);
  // Keeps the shifted highlight and any overlong text inside the caption's rectangle. The clipping
  // ends with this object, while the text colour is put back by hand below.
  wxDCClipper clip(dc, rect);
  if (IsThisEnabled()) {
    dc.SetTextForeground(m_clrText);
    dc.DrawLabel(text, rect, align, accel);
  } else {
    // Embossed: a highlight one pixel down and right, the grey text over it.
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHILIGHT));
    wxRect shadow = rect;
    shadow.Offset(1, 1);
    dc.DrawLabel(text, shadow, align, accel);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawLabel(text, rect, align, accel);
  }
  dc.SetTextForeground(oldColour);
}

void COXBitmapButton::DrawFocus(wxDC& dc, const wxRect& rect, bool pressed) {
  wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(rect).Deflate(kFocusInset));
  // The rectangles must be outlines only: the focus is drawn last, and a filled one would cover
  // picture and caption.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawRectangle(rect);
  if (pressed) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawRectangle(wxRect(rect).Deflate(1));
  }
}

void COXBitmapButton::OnPaint(wxPaintEvent&) {
  // Buffered: the whole face is built in memory and copied once.
  wxAutoBufferedPaintDC dc(this);
  const wxRect rect(GetClientSize());
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour()
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  // Read once and passed on, so that layout, face and focus frame all show the same state.
  const bool pressed = IsPressed();
  const bool focused = HasFocus();
  const ButtonLayout layout = CalcLayout(pressed, rect);
  // The order matters, as each step paints over the one before: face, picture, caption, focus
  // frame.
  DrawBackground(dc, rect, pressed, focused);
  DrawImage(dc, layout.image);
  DrawCaption(dc, layout.caption);
  if (focused) DrawFocus(dc, rect, pressed);
  if (m_animateCtrl && !layout.image.IsEmpty()) {
    // The offset of 1 matches the 2 extra pixels that GetImageSize adds to the clip's size.
    const wxPoint at(layout.image.left + 1, layout.image.top + 1);
    // The layout may differ between pressed and released, so the clip follows it here, but is
    // moved only when its place really changes.
    if (m_animateCtrl->GetPosition() != at) m_animateCtrl->Move(at);
    // The clip shows the face behind it: drawn again with the face.
    m_animateCtrl->Refresh(false);
  }
}

// The handlers run before this returns, and one of them may close the dialog, so callers should
// make it their last step.
void COXBitmapButton::Click() {
  wxCommandEvent event(wxEVT_BUTTON, GetId());
  event.SetEventObject(this);
  ProcessWindowEvent(event);
}

void COXBitmapButton::OnLeftDown(wxMouseEvent&) {
  if (!IsThisEnabled()) return;
  SetFocus();
  m_bLButtonDown = true;
  m_bMouseOver = true;
  // The capture brings the release here even when the pointer has left the button. wxWidgets does
  // not allow a window to capture the mouse a second time while it holds it, hence the check.
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void COXBitmapButton::OnLeftUp(wxMouseEvent& event) {
  if (!IsThisEnabled()) return;
  // Kept in a local because the flag must be cleared and the capture released before Click runs
  // any handler.
  const bool wasDown = m_bLButtonDown;
  m_bLButtonDown = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  // Releasing outside the button cancels the click, and so does a release whose press did not
  // begin here.
  if (wasDown && wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

void COXBitmapButton::OnMotion(wxMouseEvent& event) {
  if (!IsThisEnabled()) return;
  // A leave event may still carry a position inside the button, so it is asked about separately.
  const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition()) &&
                      !event.Leaving();
  if (m_animateCtrl) {
    CheckMouseOver(inside ? ClientToScreen(event.GetPosition()) : wxPoint(-1, -1));
  } else if (inside != m_bMouseOver) {
    m_bMouseOver = inside;
  }
  // Movement repaints only while the button is held; plain hovering just updates the flag.
  if (m_bLButtonDown) Refresh();
  event.Skip();
}

// The release will not arrive here any more, so the press ends without a click. wxWidgets expects
// each window that captures the mouse to handle this event.
void COXBitmapButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_bLButtonDown = false;
  Refresh();
}

void COXBitmapButton::OnKeyDown(wxKeyEvent& event) {
  if (!IsThisEnabled()) return;
  switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      Click();
      return;
    // wxWANTS_CHARS delivers Tab here instead of to the dialog, so the focus has to be moved by
    // hand.
    case WXK_TAB:
      Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                 : wxNavigationKeyEvent::IsForward);
      return;
    default:
      event.Skip();
  }
}

void COXBitmapButton::OnFocus(wxFocusEvent& event) {
  Refresh();
  // Focus events must be passed on, as the toolkit does its own work with them.
  event.Skip();
}

void COXBitmapButton::OnSysColourChanged(wxSysColourChangedEvent& event) {
  Refresh();
  event.Skip();
}

namespace {

// A key for which `clicks` holds, pressed in `dialog`, clicks the button `id` when it is
// enabled; other keys go on as usual.
void ClickOnKey(wxWindow& dialog, wxWindowID id, std::function<bool(const wxKeyEvent&)> clicks) {
  // The dialog sees wxEVT_CHAR_HOOK before the focused control gets the key. The button is looked
  // up at each key press, so it need not exist when the key is bound.
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, id, clicks = std::move(clicks)](wxKeyEvent& event) {
    wxWindow* button = dialog.FindWindow(id);
    if (!clicks(event) || !button || !button->IsEnabled()) {
      event.Skip();
      return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // Sent from the button itself, so the event travels up through the same handlers as a mouse
    // click on it.
    button->ProcessWindowEvent(click);
  });
}

}  // namespace

void ClickOnEnter(wxWindow& dialog, wxWindowID id) {
  ClickOnKey(dialog, id, [](const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const wxWindow* focus = wxWindow::FindFocus();
    // A focused button acts on Enter itself; without this exception, Enter on some other button
    // would click `id` instead. COXBitmapButton is a plain wxControl, so it needs its own test.
    const bool onButton = dynamic_cast<const wxAnyButton*>(focus) || dynamic_cast<const COXBitmapButton*>(focus);
    return (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !onButton;
  });
}

// Unlike Enter, Escape has no exception for a focused button.
void ClickOnEscape(wxWindow& dialog, wxWindowID id) {
  ClickOnKey(dialog, id, [](const wxKeyEvent& event) { return event.GetKeyCode() == WXK_ESCAPE; });
}

}  // namespace vigil::widgets
