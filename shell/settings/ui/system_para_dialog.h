#pragma once
// The system parameters dialog: the client's operating modes (profile section
// "Settings"), the leave types on four pages of seven, and the insurance rates of the
// leave settings record. OK checks every value, writes the profile and the record, and
// takes the switches the live event code reads. Its insured-salary table button runs
// the table dialog that the program hands in (the shell has no window of attendance).
#include "datastore/records/record_payroll.h"
#include "shell/settings/leave_pages.h"
#include "shell/settings/system_parameters.h"

#include <wx/dialog.h>

#include <functional>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace vigil {

class CClientRecordStore;
class Profile;

class CSystemPara : public wxDialog {
 public:
  static constexpr int IDD = 1676;
  static constexpr int IDC_WAIT_HIDING = 1695;
  static constexpr int IDC_OVERTIME_BASE = 1697;
  static constexpr int IDC_PREVIOUS = 1874;
  static constexpr int IDC_NEXT = 1875;
  static constexpr int IDC_LEAVE_NAME_FIRST = 1846;        // rows 0 to 6: 1846 to 1852
  static constexpr int IDC_LEAVE_NO_BONUS_FIRST = 1853;    // 1853 to 1859
  static constexpr int IDC_LEAVE_DEDUCTED_FIRST = 1860;    // 1860 to 1866
  static constexpr int IDC_LEAVE_SHOWN_FIRST = 1867;       // 1867 to 1873
  static constexpr int IDC_DECIMALS_FIRST = 1892;          // 0, 1, 2 places: 1892 to 1894
  static constexpr int IDC_DEPENDANTS = 1905;
  static constexpr int IDC_INSURANCE_TABLE = 1927;
  static constexpr int IDC_LINK_PDF = 2341;  // "PDF", "FAQ", "VIDEO": 2341 to 2343
  // The rate edits in the order of InsuranceField.
  static const int kRateIds[kInsuranceFields];

  // `openInsuranceTable` runs the insured-salary table dialog over this one; without it
  // the button is disabled.
  using OpenInsuranceTableFn = std::function<void(wxWindow* parent)>;
  CSystemPara(wxWindow* parent, Profile& profile, CClientRecordStore& store,
              bool chineseSystem, OpenInsuranceTableFn openInsuranceTable = {});

  int Page() const { return m_page; }

 private:
  wxCheckBox* Check(int id) const;
  wxTextCtrl* Edit(int id) const;
  wxRadioButton* Radio(int id) const;

  void ShowParameters();
  void ShowLeaveSettings();
  void ShowPage();
  void StorePage();
  void GoToPage(int page);
  // The dialog's values, or false after the validation message.
  bool CollectParameters(SystemParameters& parameters);
  bool CollectLeaveSettings();
  void OnOK(wxCommandEvent& event);

  Profile& m_profile;
  CClientRecordStore& m_store;
  SystemParameters m_parameters;
  LeaveSettings m_leave{};
  // The record could not be read: it is shown with its defaults but not written back.
  bool m_leaveLoaded = false;
  int m_page = 0;
};

}  // namespace vigil
