/*
 * Shows the tray icon and its pop-up notices, and passes the tray menu's commands and update
 * events on to the main window. ShowPopup builds a notice, places it with regard to those already
 * shown and adds it to m_popups. A notice then runs by itself on mouse events and a timer, and
 * reports drags, clicks and its closing to the icon object. It holds a reference to that object,
 * so the icon object must outlive its notices.
 */
#include "shell/frame/ui/tray_icon.h"

#include "shell/frame/ui/app_icon.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_menus.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/language_id.h"
#include "widgets/icon_resources.h"

#include <wx/statbmp.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace vigil {

// Both corners belong to the rectangle, so it is 16 by 16 pixels (308 to 323, 14 to 29).
const wxRect CPopupNotice::kCloseRect(wxPoint(308, 14), wxPoint(323, 29));

namespace {
// How long a notice stays when nobody touches it.
constexpr int kNoticeLifeMs = 8000;
}  // namespace

CPopupNotice::CPopupNotice(CXTTrayIconEx& owner, const wxString& title, const wxString& text)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(kPopupWidth, kPopupHeight),
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxBORDER_SIMPLE),
      m_owner(owner),
      m_lifeTimer(this) {
  auto* panel = new wxPanel(this);
  panel->SetBackgroundColour(*wxWHITE);
  auto* titleText = new wxStaticText(panel, wxID_ANY, title, wxPoint(46, 16), wxSize(224, 13),
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  titleText->SetFont(titleText->GetFont().Bold());
  auto* body = new wxStaticText(panel, wxID_ANY, text, wxPoint(46, 31), wxSize(224, 38),
                                wxST_NO_AUTORESIZE);
  body->SetForegroundColour(wxColour(0, 61, 178));
  body->Wrap(224);
  auto* close = new wxStaticBitmap(panel, wxID_ANY,
                                   widgets::LoadIconResource(wxString::Format("%d", kCloseIcon), kCloseRect.GetSize()),
                                   kCloseRect.GetPosition(), kCloseRect.GetSize());
  m_title = titleText;
  m_text = body;
  m_close = close;
  // The child windows cover the panel and receive the mouse events over their own areas, so each
  // needs its own binding; the bare panel has no item and can only drag.
  BindDrag(panel, std::nullopt);
  BindDrag(titleText, kTitleItem);
  BindDrag(body, kTextItem);
  BindDrag(close, kCloseItem);
  SetSizeHints(kPopupWidth, kPopupHeight, kPopupWidth, kPopupHeight);
  SetSize(kPopupWidth, kPopupHeight);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseNotice(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseNotice(); });
  m_lifeTimer.StartOnce(kNoticeLifeMs);
}

void CPopupNotice::BindDrag(wxWindow* window, std::optional<int> item) {
  window->Bind(wxEVT_LEFT_DOWN, &CPopupNotice::OnMouseDown, this);
  window->Bind(wxEVT_MOTION, &CPopupNotice::OnMouseMove, this);
  window->Bind(wxEVT_LEFT_UP, [this, item](wxMouseEvent& event) {
    // OnMouseUp clears m_moved, so it is read first; otherwise the end of a drag would count as a
    // click.
    const bool moved = m_moved;
    OnMouseUp(event);
    if (!moved && item) OnItemClick(*item);
  });
}

wxWindow* CPopupNotice::ItemWindow(int item) const {
  switch (item) {
    case kTitleItem: return m_title;
    case kTextItem: return m_text;
    case kCloseItem: return m_close;
    default: return nullptr;
  }
}

void CPopupNotice::OnMouseDown(wxMouseEvent& event) {
  auto* window = static_cast<wxWindow*>(event.GetEventObject());
  // Screen coordinates are used because the window itself moves during the drag, which would shift
  // client coordinates under the pointer.
  m_dragStart = window->ClientToScreen(event.GetPosition());
  m_windowStart = GetPosition();
  m_dragging = true;
  m_moved = false;
  // With the capture, motion and release still arrive here when the pointer leaves the small item.
  window->CaptureMouse();
}

void CPopupNotice::OnMouseMove(wxMouseEvent& event) {
  if (!m_dragging || !event.LeftIsDown()) return;
  auto* window = static_cast<wxWindow*>(event.GetEventObject());
  const wxPoint delta = window->ClientToScreen(event.GetPosition()) - m_dragStart;
  // Small jitter remains a click: an offset of (2, 1) adds up to 3 and is ignored, (2, 2) adds up
  // to 4 and starts the drag. After that even smaller offsets are followed.
  if (!m_moved && std::abs(delta.x) + std::abs(delta.y) < 4) return;
  m_moved = true;
  // The notice must not expire while it is being dragged; the release starts a full new life time.
  m_lifeTimer.Stop();
  Move(m_windowStart + delta);
}

void CPopupNotice::OnMouseUp(wxMouseEvent& event) {
  auto* window = static_cast<wxWindow*>(event.GetEventObject());
  if (window->HasCapture()) window->ReleaseMouse();
  m_dragging = false;
  if (m_moved) {
    const wxPoint topLeft = GetPosition();
    m_position = PopupPoint{topLeft.x + kPopupWidth, topLeft.y + kPopupHeight};
    m_owner.OnPopupMoved(this);
    m_lifeTimer.StartOnce(kNoticeLifeMs);
  }
  m_moved = false;
}

void CPopupNotice::OnItemClick(int item) { m_owner.OnPopupItemClicked(this, item); }

PopupPoint CPopupNotice::Position() const { return m_position; }

void CPopupNotice::PlaceAt(const PopupPoint& bottomRight) {
  // The corner is remembered rather than read back from the window, so Position() is right even
  // before the window system has carried out the move.
  m_position = bottomRight;
  Move(bottomRight.x - kPopupWidth, bottomRight.y - kPopupHeight);
}

void CPopupNotice::CloseNotice() {
  // The timer, the close event, an item click and CloseAllPopups all end here; the flag makes the
  // second and later calls do nothing.
  if (m_closing) return;
  m_closing = true;
  m_lifeTimer.Stop();
  // The owner forgets the pointer before the window goes. Destroy() deletes a top-level window
  // later, from the event loop, so a mouse handler of the notice that led here can still return.
  m_owner.OnPopupClosed(this);
  Destroy();
}

CXTTrayIconEx::CXTTrayIconEx(wxWindow& owner, std::function<void()> restore)
    : m_owner(owner), m_restore(std::move(restore)) {
  Bind(wxEVT_TASKBAR_LEFT_DCLICK, &CXTTrayIconEx::OnDoubleClick, this);
  Bind(wxEVT_MENU, &CXTTrayIconEx::OnMenu, this);
  // The tray menu follows the main window's rules (exit only while logged out).
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { m_owner.GetEventHandler()->ProcessEvent(event); });
}

CXTTrayIconEx::~CXTTrayIconEx() {
  // Closing a notice calls back into this object, so it has to happen while the members still
  // exist.
  CloseAllPopups();
  RemoveIcon();
}

bool CXTTrayIconEx::Create(const wxString& tip) { return SetIcon(AppIconBundle(), tip); }

// The toolkit deletes the menu after showing it, so each call has to hand over a new one.
wxMenu* CXTTrayIconEx::CreatePopupMenu() { return BuildTrayMenu(); }

void CXTTrayIconEx::OnDoubleClick(wxTaskBarIconEvent&) {
  if (m_restore) m_restore();
}

void CXTTrayIconEx::OnMenu(wxCommandEvent& event) {
  // The tray menu's commands are the main window's.
  wxCommandEvent command(wxEVT_MENU, event.GetId());
  m_owner.GetEventHandler()->ProcessEvent(command);
}

void CXTTrayIconEx::ShowPopup(const wxString& title, const wxString& text, const wxString& soundFile) {
  if (!soundFile.empty()) m_sound.Play(soundFile);
  m_building = new CPopupNotice(*this, title, text);
  // Collected before the new notice joins m_popups, so that it is not placed around itself.
  std::vector<PopupBox> visible;
  for (CPopupNotice* notice : m_popups)
    visible.push_back(PopupRect(notice->Position(), kPopupWidth, kPopupHeight));
  // GetFromWindow gives -1 when the main window is on no display; display 0 is used then.
  const wxRect area = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(&m_owner)))).GetClientArea();
  // GetRight and GetBottom are the last pixels inside the area, while PlaceAt wants the edge just
  // past it: an area 1920 wide from 0 has GetRight 1919 and the corner at 1920.
  const PopupPoint corner{area.GetRight() + 1, area.GetBottom() + 1};
  m_building->PlaceAt(PlacePopup(corner, m_anchor, kPopupWidth, kPopupHeight, visible));
  m_building->ShowWithoutActivating();
  m_popups.push_back(m_building);
}

void CXTTrayIconEx::CloseAllPopups() {
  while (!m_popups.empty()) m_popups.back()->CloseNotice();
}

void CXTTrayIconEx::OnPopupClosed(CPopupNotice* notice) {
  m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), notice), m_popups.end());
  m_building = nullptr;
}

void CXTTrayIconEx::OnPopupMoved(CPopupNotice* notice) { m_anchor = notice->Position(); }

void CXTTrayIconEx::OnPopupItemClicked(CPopupNotice* notice, int item) {
  if (item == CPopupNotice::kTitleItem) OpenMakerWebSite(IsChineseSystemLanguage());
  notice->CloseNotice();
}

}  // namespace vigil
