#pragma once
// The editor's list of users, a virtual list: it keeps its rows, and the toolkit asks
// for the texts of the rows it shows only, so a list of every user (50,000 found by a
// search) is filled at once.
#include "access/user/editor/user_list_row.h"

#include <wx/listctrl.h>

#include <functional>
#include <vector>

namespace vigil {

class UserListCtrl : public wxListCtrl {
 public:
  // The text a column shows of a row.
  using CellText = std::function<wxString(const UserListRow& row, long column)>;

  UserListCtrl(wxWindow* parent, wxWindowID id, const wxSize& size, CellText cellText);

  // The rows shown from now on, in order.
  void SetRows(std::vector<UserListRow> rows);
  // `row` after the rows shown.
  void AppendRow(const UserListRow& row);
  // The rows that show `row.address` show `row` from now on.
  void ReplaceRows(const UserListRow& row);

 protected:
  wxString OnGetItemText(long item, long column) const override;

 private:
  std::vector<UserListRow> m_rows;
  CellText m_cellText;
};

}  // namespace vigil
