#pragma once
// One row of the editor's list of users: address, name, access mode, first-level
// department, employee number and card number, as texts.
#include "datastore/records/record_payroll.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <array>
#include <cstdint>

namespace vigil {

// A column of the editor's list of users: its title (a string id), its width in pixels and
// whether its cells are centred (else left-aligned).
struct UserListColumn {
  uint32_t title;
  int width;
  bool centred;
};

// The list's six columns, in the order of the row's texts below: address, name, access
// mode, first-level department, employee number and card number.
extern const std::array<UserListColumn, 6> kUserListColumns;

struct UserListRow {
  int address = 0;
  wxString addressText;  // "%04d"
  wxString name;
  wxString accessMode;
  wxString department;
  wxString employId;
  wxString card;         // "%10lu" with "ABA_NUM", else "%05d:%05d" of site and code
};

UserListRow MakeUserListRow(int address, const UserRecord& user, const DepartmentNames& departments,
                            bool abaNumber);

// The access-mode text of byte 5 bits 7-6 (string 10276 to 10279).
wxString AccessModeText(int mode);

}  // namespace vigil
