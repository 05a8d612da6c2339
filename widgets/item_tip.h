#pragma once
// Item tips: a hook on a report-view list that shows the whole text of a cell whose text
// is cut off (or partly outside the list or the screen) in a small pop-up laid over the
// cell while the mouse rests on it. The pop-up hides when the cursor leaves it and
// passes clicks on to the list.
#include "widgets/hook_wnd.h"

#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace vigil::widgets {

class COXItemTip;

enum ItemTipResult : int {
  ID_ITEMTIP_SHOW = 1,
  ID_ITEMTIP_NOT_REPORT = 2,
  ID_ITEMTIP_NO_CELL = 3,
  ID_ITEMTIP_OUTSIDE_LABEL = 4,
  ID_ITEMTIP_NOTHING = 5,
};

constexpr size_t kItemTipTextMax = 299;

// One query through the hit test, the callback or the list's owner, to the tip window.
struct ItemTipInfo {
  wxPoint point;         // in the list's client coordinates
  int item = -1;
  int column = -1;       // column index (not display position)
  wxRect rect;           // tip rectangle in the list's client coordinates
  wxString text;         // at most kItemTipTextMax characters
  int margin = 0;
  wxFont font;
  wxColour textColour;
  wxColour backgroundColour;  // invalid: the tip's own background
  int alignment = 0;     // 0 left, 1 centre, 2 right
  int result = ID_ITEMTIP_SHOW;
};

// Sent to the list before a tip is shown (when no callback is set), with the
// ItemTipInfo as client data; the list's owner may change any field.
wxDECLARE_EVENT(wxEVT_ITEMTIP_QUERY, wxCommandEvent);

using ItemTipHitTestCallback = void (*)(COXItemTip*, ItemTipInfo*);

class COXItemTipWnd : public wxPopupWindow {
 public:
  COXItemTipWnd() = default;
  bool CreateTipWindow(wxWindow* owner);

  // Shows `text` over `rect` (owner client coordinates), inside the work area. On
  // return `rect` holds the tip's screen rectangle. Nothing is shown unless the owner's
  // window is active or topmost.
  virtual void ShowTip(wxRect& rect, const wxString& text, int margin, int alignment,
                       const wxFont& font, const wxColour& textColour,
                       const wxColour& backgroundColour);
  virtual void HideTip();
  const wxString& GetText() const { return m_text; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnMouse(wxMouseEvent& event);

  wxWeakRef<wxWindow> m_pOwner;
  wxTimer m_timer;
  wxString m_text;
  int m_margin = 0;
  int m_alignment = 0;
  wxFont m_font;
  wxColour m_textColour;
  wxColour m_backgroundColour;
};

class COXItemTip : public COXHookWnd {
 public:
  COXItemTip();
  ~COXItemTip() override;

  // Hooks the list's item area. Always true.
  bool HookListControl(wxListCtrl* list, ItemTipHitTestCallback callback = nullptr);
  virtual void HitTestItem(ItemTipInfo* info);
  int GetColumnAtOrder(int order) const;
  // The tip window; null before the first HookListControl or after its parent closed.
  COXItemTipWnd* GetTipWindow() const { return m_tipWnd.get(); }
  wxListCtrl* GetList() const { return m_pList; }

  // Runs the query for a point in the list's client coordinates, as a mouse move there
  // does.
  ItemTipInfo Query(const wxPoint& point);

 protected:
  void HandleMessage(wxEvent& event) override;

 private:
  wxListCtrl* m_pList = nullptr;
  wxWeakRef<COXItemTipWnd> m_tipWnd;
  ItemTipHitTestCallback m_callback = nullptr;
  wxFont m_font;
  wxColour m_textColour;
  wxColour m_backgroundColour;
  int m_margin = 6;
};

// The window of a list that receives its item area's mouse events.
wxWindow* ListItemArea(wxListCtrl* list);

}  // namespace vigil::widgets
