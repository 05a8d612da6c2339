#include "datastore/users_not_stored.h"

#include "platform/message_box.h"

#include <wx/arrstr.h>

namespace vigil {

namespace {

// Lines one message lists: enough to show the pattern, few enough to fit a screen.
constexpr size_t kListedUsers = 20;

// The driver's text in one line: its diagnostic records come one a line, each led by tabs.
wxString OneLine(const wxString& reason) {
  wxString line;
  for (wxString part : wxSplit(reason, '\n', '\0')) {
    part.Trim(true).Trim(false);
    if (part.empty()) continue;
    line += (line.empty() ? "" : " ") + part;
  }
  return line;
}

}  // namespace

wxString UsersNotStoredText(const std::vector<UserNotStored>& users, const wxString& where) {
  if (users.empty()) return wxString();
  wxString text = users.size() == 1 ? wxString("1 user was not stored")
                                    : wxString::Format("%u users were not stored", unsigned(users.size()));
  text += where.empty() ? wxString(":") : " (" + where + "):";
  for (size_t i = 0; i < users.size() && i < kListedUsers; ++i)
    text += wxString::Format("\nUser %d: ", users[i].address) + OneLine(users[i].reason);
  if (users.size() > kListedUsers) text += wxString::Format("\n... and %u more.", unsigned(users.size() - kListedUsers));
  return text;
}

void ReportUsersNotStored(const std::vector<UserNotStored>& users, const wxString& where) {
  if (!users.empty()) AfxMessageBox(UsersNotStoredText(users, where), MB_OK | MB_ICONERROR);
}

}  // namespace vigil
