#pragma once
// The operator login dialog: a name and a password, checked against the accounts.
#include <wx/dialog.h>

class wxTextCtrl;

namespace vigil {

class CLogin;

class CLoginDlg : public wxDialog {
 public:
  // Control ids.
  static constexpr int IDC_NAME = 1384;
  static constexpr int IDC_PASSWORD = 1383;

  CLoginDlg(wxWindow* parent, CLogin& login);

 private:
  void OnOk(wxCommandEvent& event);

  CLogin& m_login;
  wxTextCtrl* m_name = nullptr;
  wxTextCtrl* m_password = nullptr;
};

}  // namespace vigil
