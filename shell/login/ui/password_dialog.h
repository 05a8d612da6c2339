#pragma once
// The operator account editor: the account number, level, name, password and eight
// rights of a working copy of the account table (rules in account_editor.h). The
// caller takes the working copy back after OK; cancel discards it.
#include "shell/login/account_editor.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace vigil {

class CPassword : public wxDialog {
 public:
  static constexpr int IDD = 1028;
  static constexpr int IDC_ACCOUNT = 1172;
  static constexpr int IDC_LEVEL = 1191;
  static constexpr int IDC_NAME = 1384;
  static constexpr int IDC_PASSWORD = 1383;
  static constexpr int IDC_RIGHT_FIRST = 1837;  // rights bits 0 to 7: 1837 to 1844

  // `duplicateMessage` is shown when a name is taken by another account.
  CPassword(wxWindow* parent, const LoginAccountTable& accounts, int currentUser,
            const wxString& duplicateMessage, bool chineseSystem);

  const LoginAccountTable& Accounts() const { return m_editor.Accounts(); }

 private:
  // Working copy to controls, for the account shown.
  void ShowAccount();
  // Controls to working copy; false (after the message) for a duplicate name.
  bool StoreAccount();
  void OnAccountChanged(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  AccountEditor m_editor;
  wxString m_duplicateMessage;
  wxChoice* m_account = nullptr;
  wxChoice* m_level = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxTextCtrl* m_password = nullptr;
  std::array<wxCheckBox*, 8> m_rights{};
};

}  // namespace vigil
