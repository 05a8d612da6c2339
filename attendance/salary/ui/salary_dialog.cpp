/*
 * Moves one payroll record at a time between the record store, m_salary and the controls of the
 * window. ReadRecord loads m_salary and ShowSalaryRecord puts it on the form; TakeSalaryForm reads
 * the form back and StoreRecord writes it. Confirm, Copy, Paste and the user editor's hooks are
 * combinations of these steps. The flags m_recordUnread and m_bufferUnread follow a failed read,
 * so that the defaults standing in for such a record are not written or pasted. BuildForm has to
 * run first, because the other steps use its controls without checking for them.
 */
#include "attendance/salary/ui/salary_dialog.h"

#include "attendance/salary/ui/salary_labels.h"
#include "attendance/salary/salary_form.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/day_picker.h"
#include "widgets/icon_button.h"
#include "widgets/minute_picker.h"

#include <wx/choice.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/app.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

namespace vigil {

wxDEFINE_EVENT(EVT_SALARY_CLOSED, wxCommandEvent);

namespace {

// The pay fields of the form's first part in the form's order; their labels are the
// strings from IDS_SALARY_PAY_FIRST on, in the same order.
constexpr int kPayFieldIds[] = {1584, 1877, 1875, 1876, 1591, 1587, 1586, 1592, 1619,
                                1618, 1628, 1629, 1626, 1604, 1605, 1630, 1631, 1632};

// The amount control of fixed cost item i (0-8).
int FixedItemId(int i) { return i < 8 ? 1606 + i : 1614; }

constexpr int kCopyIcon = 1701;
constexpr int kPasteIcon = 1702;
constexpr int kConfirmIcon = 1032;
constexpr int kExitIcon = 1050;

// wxDateTime counts months from 0, so a stored month 3 becomes Month(2), March. The date must be
// one a picker can show: ShowSalaryRecord corrects the dates before it calls this, as a stored
// month 0 would give month -1.
wxDateTime PickerDate(const SalaryDate& date) {
  return wxDateTime(wxDateTime::wxDateTime_t(date.day), wxDateTime::Month(date.month - 1), int(date.year));
}

// A picker without a date gives year 0xFFFF, month and day 255.
SalaryDate StoredDate(widgets::DayPicker* picker) {
  const wxDateTime value = picker->GetValue();
  // Year 0xFFFF lies outside 1900 to 9999, so CorrectSalaryDates recognises this value as unset
  // the next time the record is shown.
  if (!value.IsValid()) return SalaryDate{0xFFFF, 255, 255};
  return SalaryDate{uint16_t(value.GetYear()), uint8_t(value.GetMonth() + 1), uint8_t(value.GetDay())};
}

}  // namespace

// The dialog gets no parent; the main window is kept only as the receiver of the close event. The
// form is built and its lists are filled before the first record is read, since selections can
// only be made in filled lists.
CDlgSalary::CDlgSalary(CClientRecordStore& store, ZOdbcConnection& conn, wxWindow* mainWindow)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX),
      m_store(store),
      m_mainWindow(mainWindow) {
  BuildForm();
  FillUserList(conn);
  FillGradeLists();
  Bind(wxEVT_BUTTON, &CDlgSalary::OnConfirm, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDlgSalary::OnExit, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CDlgSalary::OnCopy, this, IDC_COPY);
  Bind(wxEVT_BUTTON, &CDlgSalary::OnPaste, this, IDC_PASTE);
  Bind(wxEVT_COMBOBOX, &CDlgSalary::OnUserChange, this, IDC_USER);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgSalary::OnClose, this);

  ReadRecord(0);
  ShowSalaryRecord();
  // OnCopy ignores its event, so an empty one serves. The call fills the copy buffer with user 0's
  // record, or marks the buffer unread when that record could not be read, which keeps Paste
  // disabled.
  wxCommandEvent copy(wxEVT_BUTTON, IDC_COPY);
  OnCopy(copy);
}

// Number edits are registered by control id and text edits by text index. ShowSalaryRecord and
// TakeSalaryForm look up the number edits with at(), which throws for an unknown id, so a field
// added to SalaryNumberFields needs an edit made here.
void CDlgSalary::BuildForm() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* userRow = new wxBoxSizer(wxHORIZONTAL);
  userRow->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_SALARY_USER)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_userList = new wxOwnerDrawnComboBox(this, IDC_USER, wxString(), wxDefaultPosition, wxSize(260, -1),
                                        wxArrayString(), wxCB_READONLY);
  userRow->Add(m_userList, 0, wxRIGHT, 6);
  userRow->Add(new wxStaticText(this, IDC_USER_NOTE, wxString()), 1, wxALIGN_CENTER_VERTICAL);
  top->Add(userRow, 0, wxEXPAND | wxALL, 8);

  auto numberEdit = [this](wxWindow* parent, int id) {
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(90, -1), wxTE_RIGHT);
    m_numberEdits[id] = edit;
    return edit;
  };

  auto* pay = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_SALARY_PAY));
  // Six columns hold three pairs of label and edit, so the 18 pay fields take six rows.
  auto* payGrid = new wxFlexGridSizer(6, wxSize(6, 4));
  // Label and control are matched by position alone: k = 17 pairs string 46247 with control 1632.
  // A change in the order of kPayFieldIds needs the same change in the strings.
  for (uint32_t k = 0; k < std::size(kPayFieldIds); ++k) {
    payGrid->Add(new wxStaticText(pay->GetStaticBox(), wxID_ANY, LoadResString(IDS_SALARY_PAY_FIRST + k)), 0,
                 wxALIGN_CENTER_VERTICAL);
    payGrid->Add(numberEdit(pay->GetStaticBox(), kPayFieldIds[k]), 0, wxRIGHT, 10);
  }
  pay->Add(payGrid, 0, wxALL, 4);

  auto* items = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_SALARY_FIXED_ITEMS));
  auto* itemGrid = new wxFlexGridSizer(6, wxSize(6, 4));
  // The label counts from 1 and the ids from 0: i = 8 is item 9, with its note in control 1602 and
  // its amount in control 1614, which does not follow on from 1613.
  for (int i = 0; i < 9; ++i) {
    itemGrid->Add(new wxStaticText(items->GetStaticBox(), wxID_ANY,
                                   wxString::Format(LoadResString(IDS_SALARY_FIXED_ITEM), i + 1)),
                  0, wxALIGN_CENTER_VERTICAL);
    auto* note = new wxTextCtrl(items->GetStaticBox(), IDC_FIRST_NOTE + i, wxString(), wxDefaultPosition,
                                wxSize(110, -1));
    note->SetMaxLength(kSalaryTextChars);
    m_textEdits[size_t(i)] = note;
    itemGrid->Add(note);
    itemGrid->Add(numberEdit(items->GetStaticBox(), FixedItemId(i)), 0, wxRIGHT, 10);
  }
  items->Add(itemGrid, 0, wxALL, 4);

  auto* other = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_SALARY_OTHER));
  wxWindow* box = other->GetStaticBox();
  auto* otherGrid = new wxFlexGridSizer(6, wxSize(6, 4));
  // The grid fills its cells in the order of the calls, so each label call must stand directly
  // before the call that makes its control.
  auto label = [&](uint32_t text) {
    otherGrid->Add(new wxStaticText(box, wxID_ANY, LoadResString(text)), 0, wxALIGN_CENTER_VERTICAL);
  };
  auto date = [&](int id) {
    auto* picker = new widgets::DayPicker(box, id, true);
    otherGrid->Add(picker, 0, wxRIGHT, 10);
    return picker;
  };
  auto time = [&](int id) {
    auto* picker = new widgets::MinutePicker(box, id);
    otherGrid->Add(picker, 0, wxRIGHT, 10);
    return picker;
  };
  auto grade = [&](int id) {
    auto* list = new wxChoice(box, id, wxDefaultPosition, wxSize(110, -1));
    otherGrid->Add(list, 0, wxRIGHT, 10);
    return list;
  };
  auto bank = [&](int id, int index) {
    auto* edit = new wxTextCtrl(box, id, wxString(), wxDefaultPosition, wxSize(110, -1));
    edit->SetMaxLength(kSalaryTextChars);
    m_textEdits[size_t(index)] = edit;
    otherGrid->Add(edit, 0, wxRIGHT, 10);
  };
  label(IDS_SALARY_BIRTHDAY);
  m_birthday = date(IDC_BIRTHDAY);
  label(IDS_SALARY_JOINED);
  m_hireDate = date(IDC_HIRE_DATE);
  label(IDS_SALARY_LEFT);
  m_leaveDate = date(IDC_LEAVE_DATE);
  label(IDS_SALARY_LUNCH_FROM);
  m_times[0] = time(IDC_LUNCH_FROM);
  label(IDS_SALARY_LUNCH_TO);
  m_times[1] = time(IDC_LUNCH_TO);
  label(IDS_SALARY_HEALTH_GRADE);
  m_healthGrade = grade(IDC_HEALTH_GRADE);
  label(IDS_SALARY_MEAL_FROM);
  m_times[2] = time(IDC_MEAL_FROM);
  label(IDS_SALARY_MEAL_TO);
  m_times[3] = time(IDC_MEAL_TO);
  label(IDS_SALARY_LABOUR_GRADE);
  m_labourGrade = grade(IDC_LABOUR_GRADE);
  label(IDS_SALARY_BRANCH);
  bank(IDC_BANK_BRANCH, kBankBranchText);
  label(IDS_SALARY_ACCOUNT);
  bank(IDC_BANK_ACCOUNT, kBankAccountText);
  other->Add(otherGrid, 0, wxALL, 4);

  top->Add(pay, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(items, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(other, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, IDC_COPY, LoadResString(IDS_LABEL_COPY), kCopyIcon), 0, wxRIGHT, 6);
  buttons->Add(widgets::NewIconButton(this, IDC_PASTE, LoadResString(IDS_LABEL_PASTE), kPasteIcon), 0, wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_LABEL_OK), kConfirmIcon), 0, wxRIGHT, 6);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kExitIcon));
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
}

void CDlgSalary::FillUserList(ZOdbcConnection& conn) {
  // The list index serves as the user address in OnUserChange, so the list ends where the salary
  // file does.
  const int count = std::min(m_store.m_nMaxUsers, kSalaryRecords);
  // One walk over the user table (block-fetched in SQL mode) rather than a query per
  // user; users whose names could not be read are still listed, without a name.
  std::vector<wxString> names;
  wxString error;
  if (!m_store.ReadUserFullNames(conn, count, names, error)) AfxMessageBox(error, MB_ICONWARNING);
  // A negative count would turn into a huge size, hence the floor of 0. After a failed or short
  // read the missing names become empty entries, which keeps index and address equal.
  names.resize(size_t(std::max(count, 0)));
  m_userList->Append(wxArrayString(names.size(), names.data()));
}

void CDlgSalary::FillGradeLists() {
  // Only shown (the grades are stored by their index): the store reports its own failure,
  // and the amounts then read 0.
  std::ignore = m_store.ReadInsuranceRates(m_insuranceRates);
  wxArrayString amounts;
  // The amounts go in by table order, because the list position is itself the grade that is
  // stored.
  for (float amount : m_insuranceRates) amounts.push_back(SalaryGradeText(amount));
  m_healthGrade->Append(amounts);
  m_labourGrade->Append(amounts);
}

void ShowUserInOpenSalaryWindow(int address) {
  if (CDlgSalary* salary = CDlgSalary::FindOpen()) salary->ShowUser(address);
}

// The result of ReadSalaryForm is dropped: a caller does not learn whether the form was refused or
// the write failed.
void StoreOpenSalaryWindowForm() {
  if (CDlgSalary* salary = CDlgSalary::FindOpen()) salary->ReadSalaryForm();
}

CDlgSalary* CDlgSalary::FindOpen() {
  const wxString title = LoadResString(IDS_TITLE);
  for (wxWindow* window : wxTopLevelWindows) {
    auto* salary = wxDynamicCast(window, CDlgSalary);
    // A window already destroyed waits for the next idle time to be deleted: not open.
    if (salary && !salary->IsBeingDeleted() && !wxPendingDelete.Member(salary) && salary->GetTitle() == title)
      return salary;
  }
  return nullptr;
}

void CDlgSalary::ShowUser(int address) {
  ReadRecord(address);
  ShowSalaryRecord();
}

void CDlgSalary::ReadRecord(int address) {
  // The address changes even when the read fails, so StoreRecord judges and names the user now
  // chosen and not the one before.
  m_nUserAddress = address;
  // Outside the salary file, or without one, the read fails in silence and the store
  // refuses with its own message; any other failure the store told.
  const bool read = m_store.ReadSalaryRecord(unsigned(address), m_salary);
  // With a file chosen, a failed read of an address within range sets the flag and locks the
  // buttons. An address out of range leaves it false, so Confirm stays enabled and StoreRecord can
  // explain the refusal.
  m_recordUnread = !read && address >= 0 && address < kSalaryRecords &&
                   !AppProfile().GetProfileString("Files", "Salary").empty();
  EnableButtons();
}

void CDlgSalary::EnableButtons() {
  FindWindow(wxID_OK)->Enable(!m_recordUnread);
  FindWindow(IDC_COPY)->Enable(!m_recordUnread);
  // Paste overwrites the current record with the buffer, so both must come from records that were
  // read.
  FindWindow(IDC_PASTE)->Enable(!m_recordUnread && !m_bufferUnread);
}

void CDlgSalary::ShowSalaryRecord() {
  // This changes m_salary itself and must come before PickerDate, which cannot convert an unset
  // date.
  CorrectSalaryDates(m_salary);
  m_birthday->SetValue(PickerDate(m_salary.birthDate));
  m_hireDate->SetValue(PickerDate(m_salary.hireDate));
  m_leaveDate->SetValue(PickerDate(m_salary.leaveDate));
  // The order has to match m_times and the pointer list in TakeSalaryForm, or a time would be
  // stored in another field than the one it was shown from.
  const int32_t times[4] = {m_salary.window1Start, m_salary.window1End, m_salary.window2Start, m_salary.window2End};
  for (size_t i = 0; i < m_times.size(); ++i) m_times[i]->SetMinutes(uint16_t(ShownSalaryMinutes(times[i])));
  // A stored grade of 200 is no index of the table and shows no selection; TakeSalaryForm then
  // keeps 200 unless the operator picks a grade.
  m_healthGrade->SetSelection(SalaryGradeSelection(m_salary.healthGrade));
  m_labourGrade->SetSelection(SalaryGradeSelection(m_salary.labourGrade));
  for (const SalaryNumberField& field : SalaryNumberFields())
    m_numberEdits.at(field.controlId)->ChangeValue(SalaryNumberText(m_salary, field));
  // Text index 9 has no control, hence the null check.
  for (size_t i = 0; i < m_textEdits.size(); ++i)
    if (m_textEdits[i]) m_textEdits[i]->ChangeValue(SalaryText(m_salary, int(i)));
}

bool CDlgSalary::ReadSalaryForm() { return TakeSalaryForm() && StoreRecord(); }

bool CDlgSalary::TakeSalaryForm() {
  // The fields are parsed into a copy, so a refusal at the fifth one leaves m_salary without the
  // first four. Starting from m_salary keeps the values of members that have no control.
  SalaryRecord form = m_salary;
  for (const SalaryNumberField& field : SalaryNumberFields()) {
    wxTextCtrl* edit = m_numberEdits.at(field.controlId);
    wxString error;
    if (!ParseSalaryNumber(edit->GetValue(), field, form, error)) {
      AfxMessageBox(error, MB_ICONWARNING);
      edit->SetFocus();
      edit->SelectAll();
      return false;
    }
  }
  form.birthDate = StoredDate(m_birthday);
  form.hireDate = StoredDate(m_hireDate);
  form.leaveDate = StoredDate(m_leaveDate);
  int32_t* times[4] = {&form.window1Start, &form.window1End, &form.window2Start, &form.window2End};
  for (size_t i = 0; i < m_times.size(); ++i) *times[i] = m_times[i]->Minutes();
  // The previous grade is passed along for the case that nothing is selected.
  form.healthGrade = SalaryGradeToStore(m_healthGrade->GetSelection(), m_salary.healthGrade);
  form.labourGrade = SalaryGradeToStore(m_labourGrade->GetSelection(), m_salary.labourGrade);
  for (size_t i = 0; i < m_textEdits.size(); ++i)
    if (m_textEdits[i]) SetSalaryText(form, int(i), m_textEdits[i]->GetValue());
  m_salary = form;
  return true;
}

bool CDlgSalary::StoreRecord() {
  // The record store refuses these two without a word; the operator must know.
  if (m_nUserAddress < 0 || m_nUserAddress >= kSalaryRecords) {
    AfxMessageBox(wxString::Format("The salary file keeps users 0 to %d: the salary data of user %d are not stored.",
                                   kSalaryRecords - 1, m_nUserAddress),
                  MB_ICONWARNING);
    return false;
  }
  // The profile is asked at each store, so a file setting cleared while the window is open is
  // noticed.
  if (AppProfile().GetProfileString("Files", "Salary").empty()) {
    AfxMessageBox("No salary file is chosen: the salary data are not stored.", MB_ICONWARNING);
    return false;
  }
  // The defaults that stand for a record the store could not read (told then) never
  // replace it.
  if (m_recordUnread) return false;
  return m_store.WriteSalaryRecord(unsigned(m_nUserAddress), m_salary);
}

// After a successful store the record is shown again, so the edits hold the values as taken, in
// their standard format. After a refusal the typed text stays for correction.
void CDlgSalary::OnConfirm(wxCommandEvent&) {
  if (ReadSalaryForm()) ShowSalaryRecord();
}

void CDlgSalary::OnUserChange(wxCommandEvent&) {
  const int selection = m_userList->GetSelection();
  if (selection >= 0) ShowUser(selection);
}

void CDlgSalary::OnCopy(wxCommandEvent&) {
  // A refused field (told) ends the copy, and the buffer keeps what it held: the stored
  // record never stands in for the form. A form taken is copied, whether or not it could
  // be stored (told then).
  if (!TakeSalaryForm()) return;
  StoreRecord();
  m_salaryBuffer = m_salary;
  // The flag travels with the buffer: a copy of an unread record keeps Paste disabled even after a
  // change to a user whose record can be read.
  m_bufferUnread = m_recordUnread;
  EnableButtons();
}

// The whole record is replaced, including dates and bank texts, and edits on the form are lost.
// Showing comes before storing because it corrects the dates in m_salary, which StoreRecord then
// writes.
void CDlgSalary::OnPaste(wxCommandEvent&) {
  m_salary = m_salaryBuffer;
  ShowSalaryRecord();
  StoreRecord();
}

void CDlgSalary::OnExit(wxCommandEvent&) { Leave(); }

void CDlgSalary::OnClose(wxCloseEvent&) { Leave(); }

// Nothing is stored on leaving. m_mainWindow is a weak reference that turns null when the main
// window is destroyed, and then the dialog destroys itself.
void CDlgSalary::Leave() {
  if (!m_mainWindow) {
    Destroy();
    return;
  }
  // wxQueueEvent takes ownership of the event, so it is made with new and not deleted here. Being
  // queued, it is handled after the current handler has returned; the event object tells the
  // receiver which window to destroy.
  auto* closed = new wxCommandEvent(EVT_SALARY_CLOSED);
  closed->SetInt(2);
  closed->SetEventObject(this);
  wxQueueEvent(m_mainWindow, closed);
}

}  // namespace vigil
