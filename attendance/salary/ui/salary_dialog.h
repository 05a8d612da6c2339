#pragma once
// The salary window: each user's payroll data (pay rates, overtime multipliers,
// deductions, allowances, nine fixed cost items with notes, insurance grades, dates of
// birth, hiring and leaving, bank details), one salary record per user address. A
// modeless window without parent, at most one open (found by its title); Exit and Esc
// ask the main window to destroy it. The user editor drives it: ShowUser when it shows
// a user, ReadSalaryForm when it stores one.
#include "datastore/client_record_store.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <array>
#include <map>

class wxChoice;
class wxOwnerDrawnComboBox;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class DayPicker;
class MinutePicker;
}  // namespace widgets

// Posted to the main window (value 2) when the operator leaves the salary window.
wxDECLARE_EVENT(EVT_SALARY_CLOSED, wxCommandEvent);

class CDlgSalary : public wxDialog {
 public:
  static constexpr int IDD = 1406;
  static constexpr int IDS_TITLE = 10299;
  enum : int {
    IDC_USER = 1593,
    IDC_USER_NOTE = 1878,
    IDC_COPY = 1786,
    IDC_PASTE = 1787,
    IDC_FIRST_NOTE = 1594,  // notes of cost items 1 to 9: 1594 to 1602
    IDC_BANK_BRANCH = 2088,
    IDC_BANK_ACCOUNT = 2089,
    IDC_BIRTHDAY = 1675,
    IDC_HIRE_DATE = 1676,
    IDC_LEAVE_DATE = 1677,
    IDC_LUNCH_FROM = 2084,
    IDC_LUNCH_TO = 2087,
    IDC_MEAL_FROM = 2085,
    IDC_MEAL_TO = 2086,
    IDC_HEALTH_GRADE = 1889,
    IDC_LABOUR_GRADE = 1890,
  };

  // Reads the names of the users on `conn` and stores user 0's record at once (as the
  // Copy button does). `mainWindow` receives the close event; null, or a main window
  // gone already: the window closes itself.
  CDlgSalary(CClientRecordStore& store, ZOdbcConnection& conn, wxWindow* mainWindow);

  // The open salary window, found by its title; null when none is open.
  static CDlgSalary* FindOpen();

  // Shows the record of `address`; edits not yet stored are dropped. The user list keeps
  // its selection.
  void ShowUser(int address);
  // Shows m_salary on the form, with dates that cannot be shown corrected first.
  void ShowSalaryRecord();
  // Validates the form and stores it as the current user's record. False when a field
  // is refused (shown, focused; nothing taken or stored) or the store failed (shown).
  bool ReadSalaryForm();

  int UserAddress() const { return m_nUserAddress; }
  const SalaryRecord& Record() const { return m_salary; }

 private:
  void BuildForm();
  void FillUserList(ZOdbcConnection& conn);
  void FillGradeLists();
  void OnConfirm(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnUserChange(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void Leave();
  // Validates the form and takes it into m_salary. False when a field is refused (shown,
  // focused; nothing taken).
  bool TakeSalaryForm();
  // Reads the record of `address` into m_salary, the current user's from now on.
  void ReadRecord(int address);
  // Confirm, Copy and Paste store the current user's record: they wait for a record
  // that was read, and Paste for a copy of one.
  void EnableButtons();
  // Writes m_salary as the current user's record; false after telling the operator why,
  // or when the record could not be read (told by the store then).
  bool StoreRecord();

  CClientRecordStore& m_store;
  wxWeakRef<wxWindow> m_mainWindow;
  int m_nUserAddress = 0;
  float m_insuranceRates[kInsuranceRateCount] = {};
  SalaryRecord m_salary{};
  SalaryRecord m_salaryBuffer{};
  bool m_recordUnread = false;  // the store could not read the current user's record
  bool m_bufferUnread = false;  // the copy buffer holds such a record

  wxOwnerDrawnComboBox* m_userList = nullptr;
  std::map<int, wxTextCtrl*> m_numberEdits;  // by control id
  std::array<wxTextCtrl*, 12> m_textEdits{};  // by text index; 9 stays null
  // Dates shown "yyyy/MM/dd/ddd", times "HH:mm".
  widgets::DayPicker* m_birthday = nullptr;
  widgets::DayPicker* m_hireDate = nullptr;
  widgets::DayPicker* m_leaveDate = nullptr;
  std::array<widgets::MinutePicker*, 4> m_times{};  // lunch from, to, meal from, to
  wxChoice* m_healthGrade = nullptr;
  wxChoice* m_labourGrade = nullptr;
};

// The user editor's hooks on an open salary window (nothing happens when none is open):
// it shows the editor's current user, and its form is stored with him.
void ShowUserInOpenSalaryWindow(int address);
void StoreOpenSalaryWindowForm();

}  // namespace vigil
