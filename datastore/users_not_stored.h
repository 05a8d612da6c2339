#pragma once
// The users a batch write left out because the database refused their values, with the
// database's words on why, and the one message that names them.
#include <wx/string.h>

#include <vector>

namespace vigil {

struct UserNotStored {
  int address = 0;
  wxString reason;  // the driver's text for the refused statement
};

// "N users were not stored:" and a line per user (address and reason), at most
// kListedUsers of them, then how many more; empty for an empty list. `where`, when not
// empty, follows the first line (where their records stay).
wxString UsersNotStoredText(const std::vector<UserNotStored>& users, const wxString& where = wxString());

// Shows UsersNotStoredText in one message with the stop icon; nothing for an empty list.
void ReportUsersNotStored(const std::vector<UserNotStored>& users, const wxString& where = wxString());

}  // namespace vigil
