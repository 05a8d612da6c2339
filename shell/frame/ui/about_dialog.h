#pragma once
// The About dialog: program and version, and the storage mode (flat files, MariaDB or
// Microsoft SQL Server) that the next start uses; a mode whose data source is missing
// cannot be chosen.
#include <wx/dialog.h>

class wxRadioButton;
class wxStaticBox;

namespace vigil {

class CAboutDlg : public wxDialog {
 public:
  static constexpr int IDC_MODE_GROUP = 1322;
  static constexpr int IDC_MODE_FILES = 2335;
  static constexpr int IDC_MODE_MARIADB = 2336;
  static constexpr int IDC_MODE_MSSQL = 2337;

  // `engine` is the connection's engine code; it becomes 0 when its data source is
  // missing. `choice` is the radio value the dialog starts with.
  CAboutDlg(wxWindow* parent, int& engine, int choice, bool mariaDbExists, bool msSqlExists,
            bool chineseSystem);

  // The radio value: the one the dialog started with, or the one checked when the
  // operator pressed OK.
  int Choice() const { return m_choice; }

 private:
  wxRadioButton* m_radios[3] = {};
  int m_choice;
};

}  // namespace vigil
