#pragma once
// The small dialog with which the monthly report moves to the previous or the next
// user: one drop-down list of up to 30 users from the current one, the second entry
// preselected. Choosing an entry ends it at once; Enter takes the selection; Escape
// and the close box keep the current user.
#include "eventlog/report/next_user_list.h"

#include <wx/dialog.h>

class wxChoice;

namespace vigil {

class CNextUser : public wxDialog {
 public:
  enum ControlId { IDC_USERS = 1178 };

  CNextUser(wxWindow* parent, EventLookup& users, const NextUserQuery& query);

  // Runs the dialog modally; the chosen user address, or the query's start when none
  // was chosen.
  int Choose();
  // Ends the dialog with the selected entry (the start without a selection).
  void ConfirmSelection();

 private:
  void OnCharHook(wxKeyEvent& event);

  int m_nStart = 0;
  int m_result = 0;
  wxChoice* m_users = nullptr;
};

}  // namespace vigil
