/*
 * Builds the texts of one row in the list of users and holds the column layout they appear under.
 * MakeUserListRow reads the record without changing it and takes the department's name from the
 * caller's table.
 */
#include "access/user/editor/user_list_row.h"

#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

// The card number stands under the title of string 10238, the address centred.
const std::array<UserListColumn, 6> kUserListColumns = {{
    {10241, 70, true},
    {10244, 120, false},
    {10280, 150, false},
    {10275, 150, false},
    {10338, 120, false},
    {10238, 100, false},
}};

// The mask keeps any argument within 0 to 3, so the default case stands for 1 alone.
wxString AccessModeText(int mode) {
  switch (mode & 3) {
    case 0: return LoadResString(10276);
    case 2: return LoadResString(10278);
    case 3: return LoadResString(10279);
    default: return LoadResString(10277);
  }
}

UserListRow MakeUserListRow(int address, const UserRecord& user, const DepartmentNames& departments,
                            bool abaNumber) {
  UserListRow row;
  row.address = address;
  row.addressText = wxString::Format("%04d", address);
  row.name = LoadU16Field(user.name);
  row.accessMode = AccessModeText(user.accMode >> 6);
  const int department = user.dep1 + (user.gender & 0xC0) * 4;
  // An index beyond the table leaves the cell empty instead of reading past its end.
  if (department < kDepartmentCount) row.department = LoadU16Field(departments[department]);
  row.employId = LoadU16Field(user.employId);
  // Site 1 with code 2 shows as 65538, padded to ten places, or as 00001:00002.
  if (abaNumber)
    row.card = wxString::Format("%10lu", static_cast<unsigned long>((uint32_t(user.tag1) << 16) | user.tag0));
  else
    row.card = wxString::Format("%05u:%05u", unsigned(user.tag1), unsigned(user.tag0));
  return row;
}

}  // namespace vigil
