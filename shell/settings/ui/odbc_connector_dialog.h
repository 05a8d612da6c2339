#pragma once
// The database login dialog: the user name and password of the current slot of the
// stored database logins, edited and confirmed by the operator.
#include <wx/dialog.h>

class wxTextCtrl;

namespace vigil {

class CDbLoginStore;

class CDlgOdbcConnector : public wxDialog {
 public:
  static constexpr int IDC_USER = 2220;
  static constexpr int IDC_PASSWORD = 2219;

  CDlgOdbcConnector(wxWindow* parent, CDbLoginStore& logins);

 private:
  void OnOk(wxCommandEvent& event);

  CDbLoginStore& m_logins;
  wxTextCtrl* m_user = nullptr;
  wxTextCtrl* m_password = nullptr;
};

}  // namespace vigil
