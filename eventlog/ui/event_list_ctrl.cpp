#include "eventlog/ui/event_list_ctrl.h"

#include "widgets/keep_drawn.h"

namespace vigil {

wxColour RowTextColour(uint32_t itemData) {
  wxColour colour;
  if (itemData & 0x80000000u) colour = wxColour(255, 0, 0);
  if (itemData & 0x40000000u) colour = wxColour(170, 20, 0);
  if (itemData & 0x20000000u) colour = wxColour(0, 0, 128);
  if (itemData & 0x10000000u) colour = wxColour(0, 128, 128);
  return colour;
}

EventListCtrl::EventListCtrl(wxWindow* parent, const EventRowTable& rows)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SIMPLE),
      m_rows(&rows) {}

void EventListCtrl::SyncRowCount() {
  SetItemCount(m_rows ? static_cast<long>(m_rows->Count()) : 0);
  Refresh(false);
}

void EventListCtrl::ShowLastRow() {
  SyncRowCount();
  // What the list does when the loop is next idle: the rows' places are worked out, and
  // the next paint draws them.
  OnInternalIdle();
  if (GetItemCount() > 0) EnsureVisible(GetItemCount() - 1);
}

void EventListCtrl::Detach() {
  m_rows = nullptr;
  SetItemCount(0);
}

bool EventListCtrl::MadeLater(long item) const {
  return widgets::IsBusy() && !m_rows->HasTexts(static_cast<size_t>(item));
}

wxString EventListCtrl::OnGetItemText(long item, long column) const {
  if (!m_rows || item < 0 || static_cast<size_t>(item) >= m_rows->Count() || column < 0 ||
      column >= kMaxListColumns || MadeLater(item))
    return wxString();
  ++m_nFormatted;
  return m_rows->Text(static_cast<size_t>(item), static_cast<int>(column));
}

wxItemAttr* EventListCtrl::OnGetItemAttr(long item) const {
  m_attr = wxItemAttr();
  if (item & 1) m_attr.SetBackgroundColour(wxColour(210, 210, 210));
  if (m_bColourText && m_rows && item >= 0 && static_cast<size_t>(item) < m_rows->Count() && !MadeLater(item)) {
    const wxColour text = RowTextColour(m_rows->ItemData(static_cast<size_t>(item)));
    if (text.IsOk()) m_attr.SetTextColour(text);
  }
  return m_attr.HasColours() ? &m_attr : nullptr;
}

void EventListCtrl::SetRowImages(std::unique_ptr<wxImageList> images) {
  AssignImageList(images.release(), wxIMAGE_LIST_SMALL);
  Refresh(false);
}

int EventListCtrl::OnGetItemImage(long item) const {
  const wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
  if (!images || !m_rows || item < 0 || static_cast<size_t>(item) >= m_rows->Count()) return -1;
  const int image = m_rows->Image(static_cast<size_t>(item));
  return image >= 0 && image < images->GetImageCount() ? image : -1;
}

}  // namespace vigil
