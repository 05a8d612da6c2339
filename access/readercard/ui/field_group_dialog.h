#pragma once
// The field-group dialog of the user editor's range commands: the range of user
// addresses and which groups of the current user's fields are copied into every user
// of the range (or compared with them). The check boxes start clear every time.
#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

namespace vigil {

struct FieldGroupValues {
  int start = 0, end = 0;
  bool copyAccess = false;       // access mode, level and sub-options
  bool copyTimeZone = false;
  bool copyDoorGroup = false;
  bool copyDuty = false;
  bool copyDepartments = false;
  bool copyNames = false;        // name, alias and employee number
  bool copyCardPin = false;
  bool copyValidity = false;
  bool copyPlate = false;
  bool copyGenderId = false;
  bool copyContact = false;      // e-mail, telephones and address
};

class CCardPara : public wxDialog {
 public:
  static constexpr int IDD = 1025;
  static constexpr int IDC_START = 1260, IDC_END = 1261;

  // `values` hold the preset range; after OK, the range (an end below the start becomes
  // the start) and the ticked groups. `title` names the command that asks for them.
  CCardPara(wxWindow* parent, FieldGroupValues& values, const wxString& title);

 private:
  void OnOK(wxCommandEvent& event);

  FieldGroupValues& m_values;
  wxTextCtrl* m_start = nullptr;
  wxTextCtrl* m_end = nullptr;
  struct Check {
    wxCheckBox* box;
    bool FieldGroupValues::*member;
  };
  Check m_checks[11] = {};
};

}  // namespace vigil
