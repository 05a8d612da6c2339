/*
 * Draws an event table through a virtual list and keeps selection and focus with their rows as the
 * table's order changes. Texts, colours and images are fetched from the row table when the list
 * asks for them, after a check that the table is attached and the row exists. The row-order
 * methods only describe which former row each index now holds, and CarryStates moves the states.
 * They expect the table to be changed already while the control still has its former row count.
 */
#include "eventlog/ui/event_list_ctrl.h"

#include "widgets/keep_drawn.h"

#include <algorithm>
#include <vector>

namespace vigil {

wxColour RowTextColour(uint32_t itemData) {
  wxColour colour;
  // The tests overwrite one another: 0xC0000000 has bits 31 and 30 set and comes out dark red.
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
  // The count can be the same although rows have changed, so the redraw is asked for explicitly.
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
  // Cleared first, so that a callback made while the count changes finds no table.
  m_rows = nullptr;
  SetItemCount(0);
}

// With row 4 of 10 selected and a row put in at 2, index 5 looks up former row 4 and becomes
// selected, while index 4 looks up former row 3 and loses its selection.
void EventListCtrl::CarryStates(size_t first, size_t last, const std::function<size_t(size_t)>& formerIndex) {
  constexpr long kStates = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
  const size_t shown = size_t(GetItemCount());
  // Rows past the list's last row had no state: nothing moves into the rows shown.
  if (!m_rows || first > last || first >= shown) return;
  const auto stateOf = [this, shown](size_t row) {
    return row < shown ? GetItemState(long(row), kStates) : 0;
  };
  // Every state is read before any is written.
  std::vector<int> was(last - first + 1), now(last - first + 1);
  size_t needed = 0;
  for (size_t i = first; i <= last; ++i) {
    const size_t former = formerIndex(i);
    was[i - first] = stateOf(i);
    now[i - first] = former == kNoRow ? 0 : stateOf(former);
    if (now[i - first] != 0) needed = i + 1;
  }
  // If the last of 10 rows is selected and a row is put in above it, the selection belongs at
  // index 10, which the control lacks until its count grows to 11.
  if (needed > shown) SetItemCount(long(std::min(needed, m_rows->Count())));
  const size_t rows = std::min(last + 1, size_t(GetItemCount()));
  for (size_t i = first; i < rows; ++i) {
    const int before = was[i - first], after = now[i - first];
    if ((before ^ after) & wxLIST_STATE_SELECTED)
      SetItemState(long(i), after & wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The focus goes where its row went; a row taken out leaves it at its index, on the
    // row that followed it.
    if ((after & wxLIST_STATE_FOCUSED) && !(before & wxLIST_STATE_FOCUSED))
      SetItemState(long(i), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  }
}

void EventListCtrl::RowInserted(size_t at) {
  if (!m_rows || m_rows->Count() == 0) return;
  // The table already counts the new row, so the range ends at its present last index.
  CarryStates(at, m_rows->Count() - 1, [at](size_t i) { return i == at ? kNoRow : i - 1; });
}

void EventListCtrl::RowErased(size_t at) {
  const size_t shown = size_t(GetItemCount());
  if (shown == 0) return;
  // The table is already one row shorter, so the range comes from the control's former count. Its
  // last index looks up a row past the end and gets no state.
  CarryStates(at, shown - 1, [](size_t i) { return i + 1; });
}

// Moving row 5 to 2 gives index 2 the state of 5, and indexes 3 to 5 those of 2 to 4. Rows outside
// the two positions keep theirs.
void EventListCtrl::RowMoved(size_t from, size_t to) {
  if (from > to)
    CarryStates(to, from, [from, to](size_t i) { return i == to ? from : i - 1; });
  else
    CarryStates(from, to, [from, to](size_t i) { return i == to ? from : i + 1; });
}

void EventListCtrl::RowsSwapped(size_t a, size_t b) {
  CarryStates(std::min(a, b), std::max(a, b), [a, b](size_t i) { return i == a ? b : i == b ? a : i; });
}

bool EventListCtrl::MadeLater(long item) const {
  // The table pointer is used unchecked here: callers test it and the row's range first.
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
  // The list receives a pointer to this attribute, so it has to outlive the call and is a member.
  // The reset keeps the previous row's colours out.
  m_attr = wxItemAttr();
  if (item & 1) m_attr.SetBackgroundColour(wxColour(210, 210, 210));
  if (m_bColourText && m_rows && item >= 0 && static_cast<size_t>(item) < m_rows->Count() && !MadeLater(item)) {
    const wxColour text = RowTextColour(m_rows->ItemData(static_cast<size_t>(item)));
    if (text.IsOk()) m_attr.SetTextColour(text);
  }
  return m_attr.HasColours() ? &m_attr : nullptr;
}

void EventListCtrl::SetRowImages(std::unique_ptr<wxImageList> images) {
  // The control takes ownership of the images and deletes them, hence the release.
  AssignImageList(images.release(), wxIMAGE_LIST_SMALL);
  Refresh(false);
}

int EventListCtrl::OnGetItemImage(long item) const {
  const wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
  if (!images || !m_rows || item < 0 || static_cast<size_t>(item) >= m_rows->Count()) return -1;
  const int image = m_rows->Image(static_cast<size_t>(item));
  // An index outside the image list becomes -1, which shows no image.
  return image >= 0 && image < images->GetImageCount() ? image : -1;
}

}  // namespace vigil
