/*
 * Shows user rows that the control itself owns: the setters change the rows and the item count
 * together, and the toolkit fetches each cell through the caller's text function.
 */
#include "access/user/editor/ui/user_list_ctrl.h"

namespace vigil {

UserListCtrl::UserListCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, CellText cellText)
    : wxListCtrl(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL),
      m_cellText(std::move(cellText)) {}

void UserListCtrl::SetRows(std::vector<UserListRow> rows) {
  m_rows = std::move(rows);
  // The selection and focus of the rows before mean nothing for these.
  SetItemCount(0);
  SetItemCount(long(m_rows.size()));
  Refresh();
}

void UserListCtrl::AppendRow(const UserListRow& row) {
  m_rows.push_back(row);
  SetItemCount(long(m_rows.size()));
  RefreshItem(long(m_rows.size()) - 1);
}

void UserListCtrl::ReplaceRows(const UserListRow& row) {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    // The loop goes on after a match, since one address may stand in several rows.
    if (m_rows[i].address != row.address) continue;
    m_rows[i] = row;
    RefreshItem(long(i));
  }
}

wxString UserListCtrl::OnGetItemText(long item, long column) const {
  // A request outside the rows gets a blank cell instead of reading past the vector.
  if (item < 0 || size_t(item) >= m_rows.size()) return wxString();
  return m_cellText(m_rows[size_t(item)], column);
}

}  // namespace vigil
