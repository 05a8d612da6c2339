#include "widgets/item_tip.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <cmath>

namespace vigil::widgets {

wxDEFINE_EVENT(wxEVT_ITEMTIP_QUERY, wxCommandEvent);

namespace {

constexpr int kTipTimerMs = 100;
// The least difference of luminance (0 to 1) at which a text stands out on the tooltip
// background.
constexpr double kLeastLuminanceGap = 0.4;

bool IsTopmost(wxWindow* window) {
  wxWindow* top = wxGetTopLevelParent(window);
  return top && top->HasFlag(wxSTAY_ON_TOP);
}

wxRect WorkArea(wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  const wxDisplay display(index == wxNOT_FOUND ? 0u : unsigned(index));
  return IsTopmost(window) ? display.GetGeometry() : display.GetClientArea();
}

}  // namespace

wxWindow* ListItemArea(wxListCtrl* list) {
  // The generic list draws its items in a child window that gets the mouse events; the
  // header is a shorter sibling above it.
  wxWindow* area = list;
  int best = -1;
  for (wxWindow* child : list->GetChildren()) {
    const wxSize size = child->GetSize();
    if (size.x * size.y > best) {
      best = size.x * size.y;
      area = child;
    }
  }
  return area;
}

bool COXItemTipWnd::CreateTipWindow(wxWindow* owner) {
  m_pOwner = owner;
  if (!Create(wxGetTopLevelParent(owner), wxBORDER_NONE)) return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_timer.SetOwner(this);
  Bind(wxEVT_PAINT, &COXItemTipWnd::OnPaint, this);
  Bind(wxEVT_TIMER, &COXItemTipWnd::OnTimer, this);
  // Every button event the tip receives belongs to the window under it. A press on the
  // tip hides it, but the pointer stays grabbed by the tip until the release, so the
  // release and the moves in between come here too and are handed on as well.
  for (const wxEventTypeTag<wxMouseEvent>& type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
        wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK})
    Bind(type, &COXItemTipWnd::OnMouse, this);
  Bind(wxEVT_MOTION, &COXItemTipWnd::OnMotion, this);
  return true;
}

void COXItemTipWnd::ShowTip(wxRect& rect, const wxString& text, int margin, int alignment,
                            const wxFont& font, const wxColour& textColour,
                            const wxColour& backgroundColour) {
  if (!m_pOwner) return;
  wxWindow* top = wxGetTopLevelParent(m_pOwner);
  auto* frame = wxDynamicCast(top, wxTopLevelWindow);
  if (!(frame && frame->IsActive()) && !IsTopmost(m_pOwner)) return;

  m_text = text;
  m_margin = margin;
  m_alignment = alignment;
  m_font = font.IsOk() ? font : m_pOwner->GetFont();
  m_textColour = textColour.IsOk() ? textColour : m_pOwner->GetForegroundColour();
  m_backgroundColour = backgroundColour;
  if (!m_backgroundColour.IsOk()) {
    // Without a background colour of its own the tip has the system's tooltip
    // background; a text colour made for the list that would not stand out on it (a
    // dark theme's tooltips) gives way to the system's tooltip text colour.
    m_backgroundColour = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    if (std::abs(m_textColour.GetLuminance() - m_backgroundColour.GetLuminance()) < kLeastLuminanceGap)
      m_textColour = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
  }

  wxClientDC dc(this);
  dc.SetFont(m_font);
  const wxSize extent = dc.GetTextExtent(text);
  // The rectangle grows to the text and the margins; it never shrinks.
  rect.width = std::max(rect.width, extent.x + 2 * margin);
  rect.height = std::max(rect.height, extent.y);
  rect.SetPosition(m_pOwner->ClientToScreen(rect.GetPosition()));
  const wxRect work = WorkArea(m_pOwner);
  if (rect.GetRight() > work.GetRight()) rect.x -= rect.GetRight() - work.GetRight();
  if (rect.x < work.x) rect.x = work.x;

  SetSize(rect);
  if (!IsShown()) Show();
  Refresh();
  m_timer.Start(kTipTimerMs);
}

void COXItemTipWnd::HideTip() {
  m_timer.Stop();
  Hide();
}

void COXItemTipWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(m_backgroundColour));
  dc.Clear();
  // A thin border around the tip.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxRect(GetClientSize()));
  dc.SetFont(m_font);
  dc.SetTextForeground(m_textColour);
  const int align = wxALIGN_CENTER_VERTICAL | (m_alignment == 1   ? wxALIGN_CENTER_HORIZONTAL
                                               : m_alignment == 2 ? wxALIGN_RIGHT
                                                                  : wxALIGN_LEFT);
  wxRect inside(GetClientSize());
  inside.Deflate(m_margin, 0);
  dc.DrawLabel(m_text, inside, align);
}

void COXItemTipWnd::OnTimer(wxTimerEvent&) {
  if (wxFindWindowAtPoint(wxGetMousePosition()) != this) HideTip();
}

void COXItemTipWnd::OnMotion(wxMouseEvent& event) {
  // A move over the shown tip is the tip's own; any other is handed on.
  if (IsShown() && wxFindWindowAtPoint(ClientToScreen(event.GetPosition())) == this) {
    event.Skip();
    return;
  }
  OnMouse(event);
}

void COXItemTipWnd::OnMouse(wxMouseEvent& event) {
  // The event belongs to the window under the tip: hide and hand it on.
  const wxPoint screen = ClientToScreen(event.GetPosition());
  HideTip();
  wxWindow* target = wxFindWindowAtPoint(screen);
  if (!target || target == this) target = m_pOwner;
  if (!target) return;
  wxMouseEvent forwarded(event);
  forwarded.SetPosition(target->ScreenToClient(screen));
  forwarded.SetEventObject(target);
  forwarded.SetId(target->GetId());
  target->GetEventHandler()->ProcessEvent(forwarded);
}

COXItemTip::COXItemTip() = default;

COXItemTip::~COXItemTip() {
  if (m_tipWnd) m_tipWnd->Destroy();
}

bool COXItemTip::HookListControl(wxListCtrl* list, ItemTipHitTestCallback callback) {
  wxWindow* area = ListItemArea(list);
  AttachWindow(area);
  m_pList = list;
  m_callback = callback;
  if (!m_tipWnd) {
    auto* tip = new COXItemTipWnd;
    if (tip->CreateTipWindow(list)) {
      m_tipWnd = tip;
    } else {
      delete tip;
    }
  }
  return true;
}

int COXItemTip::GetColumnAtOrder(int order) const {
  for (int i = 0; i < m_pList->GetColumnCount(); ++i) {
    if (m_pList->GetColumnOrder(i) == order) return i;
  }
  return -1;
}

void COXItemTip::HitTestItem(ItemTipInfo* info) {
  wxListCtrl* list = m_pList;
  if (!list->InReportView()) {
    info->result = ID_ITEMTIP_NOT_REPORT;
    return;
  }
  const long top = list->GetTopItem();
  const long last = std::min<long>(top + list->GetCountPerPage(), list->GetItemCount());
  wxRect row;
  for (long i = top; i <= last; ++i) {
    wxRect bounds;
    if (i < list->GetItemCount() && list->GetItemRect(i, bounds, wxLIST_RECT_BOUNDS) &&
        bounds.Contains(info->point)) {
      info->item = int(i);
      row = bounds;
      break;
    }
  }
  if (info->item < 0) {
    info->result = ID_ITEMTIP_NO_CELL;
    return;
  }
  wxRect cell(row.x, row.y, 0, row.height);
  for (int position = 0;; ++position) {
    const int column = GetColumnAtOrder(position);
    if (column < 0) break;
    const int width = list->GetColumnWidth(column);
    if (width < 0) break;
    cell.width = width;
    if (cell.Contains(info->point)) {
      info->column = column;
      break;
    }
    cell.x += width;
  }
  if (info->column < 0) {
    info->result = ID_ITEMTIP_NO_CELL;
    return;
  }
  if (info->column == 0) {
    // The label of column 0 alone: the item's label rectangle of the generic list spans
    // the whole row and includes the icon.
    wxRect label;
    list->GetSubItemRect(info->item, 0, label, wxLIST_RECT_LABEL);
    label.Inflate(1, 0);
    cell.x = label.x;
    cell.width = label.width;
    if (!label.Contains(info->point)) {
      info->result = ID_ITEMTIP_OUTSIDE_LABEL;
      return;
    }
  }
  const int margin = info->column == 0 ? info->margin / 2 : info->margin;
  cell.Deflate(margin, 0);

  const wxString text = list->GetItemText(info->item, info->column);
  if (text.empty()) {
    info->result = ID_ITEMTIP_NOTHING;
    return;
  }
  info->text = text.Left(kItemTipTextMax);

  wxClientDC dc(list);
  dc.SetFont(info->font.IsOk() ? info->font : list->GetFont());
  const int width = dc.GetTextExtent(info->text).x;

  wxListItem format;
  format.SetMask(wxLIST_MASK_FORMAT);
  list->GetColumn(info->column, format);
  int spanLeft = cell.x;
  switch (format.GetAlign()) {
    case wxLIST_FORMAT_RIGHT:
      info->alignment = 2;
      spanLeft = cell.GetRight() + 1 - width;
      break;
    case wxLIST_FORMAT_CENTRE: {
      info->alignment = 1;
      const int middle = cell.x + cell.width / 2;
      spanLeft = middle - width / 2;
      break;
    }
    default:
      info->alignment = 0;
      break;
  }

  const wxRect work = WorkArea(list);
  // The item area within the list.
  const wxRect client = GetHookedWindow()->GetRect();
  if (width > cell.width) {
    cell.width = width;
  } else {
    const wxRect onScreen(list->ClientToScreen(cell.GetPosition()), cell.GetSize());
    const bool outsideList = spanLeft < client.x || spanLeft + width > client.GetRight() + 1;
    const bool outsideWork = onScreen.x < work.x || onScreen.GetRight() > work.GetRight();
    if (!outsideList && !outsideWork) {
      info->result = ID_ITEMTIP_NOTHING;
      return;
    }
  }
  // The record's rectangle starts at the cell's edge and is as wide as the text; the tip
  // window grows it by the margins when it shows it.
  cell.Inflate(margin, 0);
  info->rect = wxRect(cell.x, cell.y, width, cell.height);
  info->margin = margin;
  info->result = ID_ITEMTIP_SHOW;
}

ItemTipInfo COXItemTip::Query(const wxPoint& point) {
  ItemTipInfo info;
  info.point = point;
  info.margin = m_margin;
  info.font = m_font.IsOk() ? m_font : m_pList->GetFont();
  info.textColour = m_textColour.IsOk() ? m_textColour : m_pList->GetTextColour();
  info.backgroundColour = m_backgroundColour;
  HitTestItem(&info);
  if (m_callback) {
    m_callback(this, &info);
  } else {
    wxCommandEvent query(wxEVT_ITEMTIP_QUERY, m_pList->GetId());
    query.SetEventObject(m_pList);
    query.SetClientData(&info);
    m_pList->GetEventHandler()->ProcessEvent(query);
  }
  return info;
}

void COXItemTip::HandleMessage(wxEvent& event) {
  auto& mouse = static_cast<wxMouseEvent&>(event);
  // Only a move without a button and without Shift or Ctrl held (Alt does not count).
  if (event.GetEventType() == wxEVT_MOTION && !mouse.ButtonIsDown(wxMOUSE_BTN_ANY) &&
      !mouse.ShiftDown() && !mouse.RawControlDown() && m_pList) {
    const wxPoint point =
        m_pList->ScreenToClient(GetHookedWindow()->ClientToScreen(mouse.GetPosition()));
    ItemTipInfo info = Query(point);
    if (info.result == ID_ITEMTIP_SHOW && m_tipWnd) {
      wxRect rect = info.rect;
      m_tipWnd->ShowTip(rect, info.text, info.margin, info.alignment, info.font, info.textColour,
                       info.backgroundColour);
    }
  }
  COXHookWnd::HandleMessage(event);
}

}  // namespace vigil::widgets
