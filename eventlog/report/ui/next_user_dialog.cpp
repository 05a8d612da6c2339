#include "eventlog/report/ui/next_user_dialog.h"

#include "platform/choice_activation.h"

#include <wx/choice.h>
#include <wx/sizer.h>

namespace vigil {

CNextUser::CNextUser(wxWindow* parent, EventLookup& users, const NextUserQuery& query)
    : wxDialog(parent, wxID_ANY, wxString()), m_nStart(query.start), m_result(query.start) {
  wxArrayString items;
  for (const NextUserEntry& entry : ListNextUsers(users, query)) items.Add(entry.text);
  m_users = new wxChoice(this, IDC_USERS, wxDefaultPosition, wxSize(220, -1), items);
  // The first entry is the current user himself when he passes the filters.
  if (items.size() > 1) m_users->SetSelection(1);
  // Any entry chosen ends the dialog, the one already selected too.
  m_users->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ConfirmSelection(); });
  OnEveryChoiceActivation(*m_users, [this] { ConfirmSelection(); });
  Bind(wxEVT_CHAR_HOOK, &CNextUser::OnCharHook, this);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_users, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
}

int CNextUser::Choose() {
  m_result = m_nStart;
  ShowModal();
  return m_result;
}

void CNextUser::ConfirmSelection() {
  const int selected = m_users->GetSelection();
  m_result = selected == wxNOT_FOUND ? m_nStart : NextUserAddress(m_users->GetString(unsigned(selected)), m_nStart);
  if (IsModal()) EndModal(wxID_OK);
}

void CNextUser::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    ConfirmSelection();
    return;
  }
  // The dialog has no cancel button that Escape could press: it ends it here, with the
  // current user kept.
  if (event.GetKeyCode() == WXK_ESCAPE) {
    m_result = m_nStart;
    if (IsModal()) EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}

}  // namespace vigil
