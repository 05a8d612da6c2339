#pragma once
// The notification-area icon of the main window with its menu, and the pop-up notices
// shown in the corner of the screen: title, text, close button and a sound. Several
// notices may be visible; a new one goes above those shown, or starts where the
// operator last dragged one.
#include "shell/frame/popup_placement.h"
#include "widgets/sound.h"

#include <wx/frame.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <functional>
#include <optional>
#include <vector>

namespace vigil {

class CXTTrayIconEx;

// One notice window.
class CPopupNotice : public wxFrame {
 public:
  // Item ids: a click on an item closes the notice, a click on the title also opens
  // the maker's web site. The rest of the notice (its background) only drags it.
  static constexpr int kTitleItem = -2;
  static constexpr int kCloseItem = -1;
  static constexpr int kTextItem = 0;
  // The close button's icon and its place on the notice.
  static constexpr int kCloseIcon = 1687;
  static const wxRect kCloseRect;

  CPopupNotice(CXTTrayIconEx& owner, const wxString& title, const wxString& text);
  // Bottom-right corner on the screen.
  PopupPoint Position() const;
  void PlaceAt(const PopupPoint& bottomRight);
  void CloseNotice();
  // The window of item `item`; null for another id.
  wxWindow* ItemWindow(int item) const;

 private:
  void OnItemClick(int item);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  // Lets `window` drag the notice; a click on it (no drag) is a click on `item`, when
  // it is one of the notice's items.
  void BindDrag(wxWindow* window, std::optional<int> item);

  CXTTrayIconEx& m_owner;
  wxWindow* m_title = nullptr;
  wxWindow* m_text = nullptr;
  wxWindow* m_close = nullptr;
  wxTimer m_lifeTimer;
  wxPoint m_dragStart;
  wxPoint m_windowStart;
  bool m_dragging = false;
  bool m_moved = false;
  bool m_closing = false;
  PopupPoint m_position;  // bottom-right corner where the notice was put
};

class CXTTrayIconEx : public wxTaskBarIcon {
 public:
  // `owner` handles the tray menu's commands; `restore` runs on a double click.
  CXTTrayIconEx(wxWindow& owner, std::function<void()> restore);
  ~CXTTrayIconEx() override;

  // Icon and tip; false when the icon cannot be placed in the notification area.
  bool Create(const wxString& tip);
  void ShowPopup(const wxString& title, const wxString& text, const wxString& soundFile);
  // Closes every notice (before the main window goes).
  void CloseAllPopups();

  // Notifications of the notices.
  void OnPopupClosed(CPopupNotice* notice);
  void OnPopupMoved(CPopupNotice* notice);
  void OnPopupItemClicked(CPopupNotice* notice, int item);

  // The notices shown now, oldest first.
  const std::vector<CPopupNotice*>& Popups() const { return m_popups; }

 protected:
  wxMenu* CreatePopupMenu() override;

 private:
  void OnDoubleClick(wxTaskBarIconEvent& event);
  void OnMenu(wxCommandEvent& event);

  wxWindow& m_owner;
  std::function<void()> m_restore;
  std::vector<CPopupNotice*> m_popups;
  CPopupNotice* m_building = nullptr;
  PopupPoint m_anchor;
  widgets::COXSound m_sound;
};

}  // namespace vigil
