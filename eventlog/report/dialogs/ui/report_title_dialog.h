#pragma once
// The report header dialog: the two title lines with their switches, the print time
// switch, and the date, time and calendar forms. OK writes the eight settings, Cancel
// nothing. The controls carry the dialog's control ids.
#include "eventlog/report/dialogs/report_title_settings.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioBox;
class wxTextCtrl;

namespace vigil {

class Profile;

class CDlgTitle : public wxDialog {
 public:
  CDlgTitle(wxWindow* parent, Profile& profile);

  ReportTitleSettings TakeControlValues() const;

 private:
  void OnOK(wxCommandEvent& event);

  Profile& m_profile;
  wxCheckBox* m_checkLine1 = nullptr;
  wxTextCtrl* m_titleLine1 = nullptr;
  wxCheckBox* m_checkLine2 = nullptr;
  wxTextCtrl* m_titleLine2 = nullptr;
  wxCheckBox* m_checkTime = nullptr;
  wxRadioBox* m_dateForm = nullptr;
  wxRadioBox* m_timeForm = nullptr;
  wxRadioBox* m_calendar = nullptr;
};

}  // namespace vigil
