/*
 * Edits the client's operating modes, its leave types and its insurance rates in one dialog. The
 * constructor builds the controls from tables, loads m_parameters from the profile and m_leave
 * from the record store, and then fills the controls. The leave types share one page of controls,
 * so GoToPage stores the visible rows in m_leave before it shows others. OnOK collects and checks
 * both groups before it writes the profile, the live switches and the leave record, in that order.
 * m_leaveLoaded keeps a record that could not be read from being edited or written.
 */
#include "shell/settings/ui/system_para_dialog.h"

#include "datastore/client_record_store.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_globals.h"
#include "shell/shell_strings.h"
#include "shell/frame/ui/tool_windows.h"
#include "widgets/animated_button.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace vigil {

// Three ids for each insurance, in the column order company share, premium rate, employee share.
// The ids do not ascend, so a field is reached as insurance * 3 + column: the labour insurance's
// employee share is 1 * 3 + 2 = 5, which is control 1900.
const int CSystemPara::kRateIds[kInsuranceFields] = {1898, 1896, 1897, 1901, 1899,
                                                     1900, 1904, 1902, 1903};

namespace {

// The check boxes of the operating modes.
struct CheckValue {
  int id;
  uint32_t label;
  // A pointer to the setting's field lets the same loops show and collect each setting, so a new
  // table entry needs no further code in this dialog.
  int SystemParameters::*member;
};
// Each entry here gets a check box in the constructor, is shown by ShowParameters and is read back
// by CollectParameters. The ids must be unique within the dialog, because the controls are found
// by id.
const CheckValue kChecks[] = {
    {1689, IDS_SYSPARA_ABA_NUM, &SystemParameters::abaNum},
    {1681, IDS_SYSPARA_ERROR_CONFIRM, &SystemParameters::errorConfirm},
    {1682, IDS_SYSPARA_ALARM_CONFIRM, &SystemParameters::alarmConfirm},
    {1683, IDS_SYSPARA_NODE_DETAIL, &SystemParameters::nodeDetail},
    {1684, IDS_SYSPARA_AUTO_HIDING, &SystemParameters::autoHiding},
    {1688, IDS_SYSPARA_AUTO_POPUP, &SystemParameters::autoPopup},
    {1690, IDS_SYSPARA_HUGE_DOOR_GROUP, &SystemParameters::hugeDoorGroupMode},
    {1685, IDS_SYSPARA_SHOW_DAILY, &SystemParameters::monRepShowDaily},
    {1686, IDS_SYSPARA_SHOW_SALARY, &SystemParameters::monRepShowSalary},
    {1687, IDS_SYSPARA_SHOW_INSURANCE, &SystemParameters::monRepShowInsurance},
    {2052, IDS_SYSPARA_MDB_RECORD, &SystemParameters::mdbRecord}};

// The number edits of the operating modes.
const CheckValue kNumbers[] = {
    {CSystemPara::IDC_WAIT_HIDING, IDS_SYSPARA_WAIT_HIDING, &SystemParameters::waitHiding},
    {CSystemPara::IDC_OVERTIME_BASE, IDS_SYSPARA_OVERTIME_BASE, &SystemParameters::overtimeBase},
    {2068, IDS_SYSPARA_OVERTIME_SEC1, &SystemParameters::overTimeSec1},
    {2069, IDS_SYSPARA_OVERTIME_SEC1_SUB, &SystemParameters::overTimeSec1Sub},
    {2070, IDS_SYSPARA_OVERTIME_SEC2, &SystemParameters::overTimeSec2},
    {2071, IDS_SYSPARA_OVERTIME_SEC2_SUB, &SystemParameters::overTimeSec2Sub}};

// The two-way choices: the radio of value 0, then that of value 1.
struct RadioPair {
  // The position in the array is the stored value, so swapping the two ids would reverse the
  // setting's meaning.
  int ids[2];
  uint32_t labels[2];
  int SystemParameters::*member;
};
const RadioPair kRadioPairs[] = {
    {{1787, 1788}, {IDS_SYSPARA_DUTY_WEEK, IDS_SYSPARA_DUTY_MONTH}, &SystemParameters::dutyType},
    {{2066, 2067}, {IDS_SYSPARA_TIME_BY_SHIFT, IDS_SYSPARA_TIME_BY_LEAVING},
     &SystemParameters::dutyTime}};

constexpr uint32_t kWorkTimeEditorTitle = 10292;
// The upper bound for the dependants edit. The message in CollectLeaveSettings spells out the same
// number, so the two have to change together.
constexpr float kMaxDependants = 100.5f;
constexpr int kPreviousIcon = 1051;
constexpr int kNextIcon = 1052;
constexpr int kExitIcon = 1050;

}  // namespace

CSystemPara::CSystemPara(wxWindow* parent, Profile& profile, CClientRecordStore& store,
                         bool chineseSystem, OpenInsuranceTableFn openInsuranceTable)
    : wxDialog(parent, IDD, LoadResString(IDS_SYSPARA_CAPTION)), m_profile(profile), m_store(store) {
  // The function takes an array and its length, so the single title is passed as an array of one.
  CloseWindowsTitled(&kWorkTimeEditorTitle, 1);

  // Operating modes.
  auto* modes = new wxStaticBoxSizer(wxVERTICAL, this);
  for (const CheckValue& check : kChecks)
    modes->Add(new wxCheckBox(modes->GetStaticBox(), check.id, LoadResString(check.label)), 0,
               wxBOTTOM, 3);
  // The operator can see this mode but not change it. CollectParameters still reads the box, so
  // the loaded state is written back, with any nonzero value becoming 1.
  Check(2052)->Disable();
  for (const RadioPair& pair : kRadioPairs) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group and the second button joins it. Without the flag both pairs
    // would form one group, and choosing in one would clear the other.
    row->Add(new wxRadioButton(modes->GetStaticBox(), pair.ids[0], LoadResString(pair.labels[0]),
                               wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
             0, wxRIGHT, 12);
    row->Add(new wxRadioButton(modes->GetStaticBox(), pair.ids[1], LoadResString(pair.labels[1])));
    modes->Add(row, 0, wxTOP, 4);
  }
  auto* numbers = new wxFlexGridSizer(2, wxSize(8, 3));
  for (const CheckValue& number : kNumbers) {
    numbers->Add(new wxStaticText(modes->GetStaticBox(), wxID_ANY, LoadResString(number.label)), 0,
                 wxALIGN_CENTER_VERTICAL);
    numbers->Add(new wxTextCtrl(modes->GetStaticBox(), number.id, wxString(), wxDefaultPosition,
                                wxSize(70, -1)));
  }
  modes->Add(numbers, 0, wxTOP | wxBOTTOM, 6);

  // Leave types, one page of seven rows.
  auto* leave = new wxStaticBoxSizer(wxVERTICAL, this);
  auto* rows = new wxFlexGridSizer(4, wxSize(8, 3));
  for (uint32_t title : {IDS_SYSPARA_LEAVE_NAME, IDS_SYSPARA_LEAVE_NO_BONUS,
                         IDS_SYSPARA_LEAVE_DEDUCTED, IDS_SYSPARA_LEAVE_SHOWN})
    rows->Add(new wxStaticText(leave->GetStaticBox(), wxID_ANY, LoadResString(title)));
  // A control's id is the first id of its column plus the row, so row 6 has 1852, 1859, 1866 and
  // 1873. The four id ranges adjoin: an eighth row's name would get 1853, which is already the
  // first check box of the next column.
  for (int row = 0; row < kLeaveRowsPerPage; ++row) {
    auto* name = new wxTextCtrl(leave->GetStaticBox(), IDC_LEAVE_NAME_FIRST + row, wxString(),
                                wxDefaultPosition, wxSize(110, -1));
    // No length limit on the control: a longer name keeps its first characters when
    // stored, where a limited control would refuse a pasted name whole.
    rows->Add(name);
    for (int first : {IDC_LEAVE_NO_BONUS_FIRST, IDC_LEAVE_DEDUCTED_FIRST, IDC_LEAVE_SHOWN_FIRST})
      rows->Add(new wxCheckBox(leave->GetStaticBox(), first + row, wxString()), 0, wxALIGN_CENTER);
  }
  leave->Add(rows);
  auto* paging = new wxBoxSizer(wxHORIZONTAL);
  paging->Add(widgets::NewIconButton(leave->GetStaticBox(), IDC_PREVIOUS, LoadResString(IDS_SYSPARA_PREVIOUS),
                                     kPreviousIcon),
              0, wxRIGHT, 8);
  paging->Add(widgets::NewIconButton(leave->GetStaticBox(), IDC_NEXT, LoadResString(IDS_SYSPARA_NEXT), kNextIcon));
  leave->Add(paging, 0, wxTOP | wxBOTTOM, 6);

  // Insurance rates in percent, the decimal places of amounts, the dependants limit.
  auto* rates = new wxStaticBoxSizer(wxVERTICAL, this);
  auto* rateGrid = new wxFlexGridSizer(4, wxSize(8, 3));
  // Fills the corner above the insurance names, so that the three titles stand over their own
  // columns.
  rateGrid->AddSpacer(0);
  for (uint32_t title : {IDS_SYSPARA_COMPANY_SHARE, IDS_SYSPARA_PREMIUM_RATE,
                         IDS_SYSPARA_EMPLOYEE_SHARE})
    rateGrid->Add(new wxStaticText(rates->GetStaticBox(), wxID_ANY, LoadResString(title)));
  // The order must match the groups of three in kRateIds, or the rates would appear beside the
  // wrong insurance.
  const uint32_t insurances[3] = {IDS_SYSPARA_HEALTH, IDS_SYSPARA_LABOUR, IDS_SYSPARA_INJURY};
  for (int insurance = 0; insurance < 3; ++insurance) {
    rateGrid->Add(new wxStaticText(rates->GetStaticBox(), wxID_ANY,
                                   LoadResString(insurances[insurance])),
                  0, wxALIGN_CENTER_VERTICAL);
    for (int column = 0; column < 3; ++column)
      rateGrid->Add(new wxTextCtrl(rates->GetStaticBox(), kRateIds[insurance * 3 + column],
                                   wxString(), wxDefaultPosition, wxSize(70, -1)));
  }
  rates->Add(rateGrid);
  auto* decimals = new wxBoxSizer(wxHORIZONTAL);
  decimals->Add(new wxStaticText(rates->GetStaticBox(), wxID_ANY, LoadResString(IDS_SYSPARA_DECIMALS)),
                0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
  const char* const places[3] = {"0.", "0.0", "0.00"};
  // The button's offset is the number of decimal places, which ShowLeaveSettings and
  // CollectLeaveSettings rely on. The first button opens a group of its own.
  for (int place = 0; place < 3; ++place)
    decimals->Add(new wxRadioButton(rates->GetStaticBox(), IDC_DECIMALS_FIRST + place, places[place],
                                    wxDefaultPosition, wxDefaultSize, place == 0 ? wxRB_GROUP : 0),
                  0, wxRIGHT, 8);
  rates->Add(decimals, 0, wxTOP, 6);
  auto* dependants = new wxBoxSizer(wxHORIZONTAL);
  dependants->Add(new wxStaticText(rates->GetStaticBox(), wxID_ANY,
                                   LoadResString(IDS_SYSPARA_DEPENDANTS)),
                  0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
  dependants->Add(new wxTextCtrl(rates->GetStaticBox(), IDC_DEPENDANTS, wxString(),
                                 wxDefaultPosition, wxSize(70, -1)));
  rates->Add(dependants, 0, wxTOP, 6);
  auto* insuranceTable = new wxButton(rates->GetStaticBox(), IDC_INSURANCE_TABLE,
                                      LoadResString(IDS_LABEL_INSURANCE_TABLE));
  insuranceTable->Enable(bool(openInsuranceTable));
  rates->Add(insuranceTable, 0, wxTOP | wxBOTTOM, 6);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(leave, 0, wxEXPAND | wxBOTTOM, 8);
  right->Add(rates, 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(modes, 0, wxEXPAND | wxRIGHT, 10);
  body->Add(right, 1, wxEXPAND);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Time Attendance", chineseSystem),
                              LinkTo(MakerFaqUrl(66, chineseSystem)), VideoPlaylistLink(), IDC_LINK_PDF),
              0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  widgets::COXBitmapButton* ok = widgets::NewAnimatedButton(this, wxID_OK, LoadResString(IDS_SYSPARA_OK));
  SetDefaultItem(ok);
  // Cancel has nothing to undo: until OK the edits live in the controls and in the dialog's own
  // m_leave.
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  bottom->Add(ok, 0, wxRIGHT, 8);
  bottom->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_SYSPARA_CANCEL), kExitIcon));

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND | wxALL, 10);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoToPage(m_page - 1); }, IDC_PREVIOUS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoToPage(m_page + 1); }, IDC_NEXT);
  Bind(wxEVT_BUTTON, &CSystemPara::OnOK, this, wxID_OK);
  // The function is moved into the handler here, so `openInsuranceTable` must not be used after
  // this point; the button's enabled state was set from it earlier.
  if (openInsuranceTable)
    Bind(wxEVT_BUTTON, [this, open = std::move(openInsuranceTable)](wxCommandEvent&) { open(this); },
         IDC_INSURANCE_TABLE);

  // These three switches are taken from the running program's current values and handed to the
  // loader together with the profile.
  SystemParameters switches;
  switches.abaNum = g_abaNum;
  switches.autoPopup = g_autoPopup;
  switches.hugeDoorGroupMode = m_store.m_bHugeDoorGroupMode;
  m_parameters = LoadSystemParameters(m_profile, switches);
  // The defaults go in first, so that there is something to show if the record cannot be read.
  FillDefaultLeaveSettings(m_leave);
  // The result has to be known before the controls are filled, because ShowLeaveSettings and
  // ShowPage both decide from it what to disable.
  m_leaveLoaded = m_store.LoadLeaveSettings(m_leave);
  ShowParameters();
  ShowLeaveSettings();
  // m_page is already 0, so this shows the first page without storing one. Storing here would
  // overwrite the loaded leave types with the still empty controls.
  GoToPage(0);
}

// These three lookups give null when the id is absent or belongs to another kind of control. The
// callers use the result directly, so an id in the tables must match the type of control the
// constructor made.
wxCheckBox* CSystemPara::Check(int id) const { return wxDynamicCast(FindWindow(id), wxCheckBox); }
wxTextCtrl* CSystemPara::Edit(int id) const { return wxDynamicCast(FindWindow(id), wxTextCtrl); }
wxRadioButton* CSystemPara::Radio(int id) const {
  return wxDynamicCast(FindWindow(id), wxRadioButton);
}

// Any nonzero value counts as on, and it selects the second button of a pair. ChangeValue fills
// the edits without sending a text event.
void CSystemPara::ShowParameters() {
  for (const CheckValue& check : kChecks) Check(check.id)->SetValue(m_parameters.*check.member != 0);
  for (const CheckValue& number : kNumbers)
    Edit(number.id)->ChangeValue(wxString::Format("%d", m_parameters.*number.member));
  for (const RadioPair& pair : kRadioPairs)
    Radio(pair.ids[m_parameters.*pair.member != 0 ? 1 : 0])->SetValue(true);
}

void CSystemPara::ShowLeaveSettings() {
  for (int field = 0; field < kInsuranceFields; ++field)
    Edit(kRateIds[field])->ChangeValue(FormatPercent(*InsuranceField(m_leave, field)));
  // A stored value outside 0 to 2 has no button, so it is shown as 0 places; 5, for example,
  // selects "0.", and OK then stores 0. A valid 2 selects control 1894.
  const int decimals = m_leave.decimals >= 0 && m_leave.decimals <= 2 ? m_leave.decimals : 0;
  Radio(IDC_DECIMALS_FIRST + decimals)->SetValue(true);
  // FromCDouble writes a decimal point whatever the locale, so 2.5 does not appear as "2,5".
  Edit(IDC_DEPENDANTS)->ChangeValue(wxString::FromCDouble(m_leave.maxDependants));
  if (m_leaveLoaded) return;
  // A record that could not be read is not written back over the file.
  for (int id : kRateIds) Edit(id)->Disable();
  for (int place = 0; place < 3; ++place) Radio(IDC_DECIMALS_FIRST + place)->Disable();
  Edit(IDC_DEPENDANTS)->Disable();
}

// Fills the seven rows from m_leave for the current page. The enabled states are set anew each
// time, because the same controls serve leave types with different rules.
void CSystemPara::ShowPage() {
  for (int row = 0; row < kLeaveRowsPerPage; ++row) {
    const LeaveRow leave = LoadLeaveRow(m_leave, m_page, row);
    Edit(IDC_LEAVE_NAME_FIRST + row)->ChangeValue(leave.name);
    Check(IDC_LEAVE_NO_BONUS_FIRST + row)->SetValue(leave.noFullAttendanceBonus);
    Check(IDC_LEAVE_DEDUCTED_FIRST + row)->SetValue(leave.deductedFromSalary);
    Check(IDC_LEAVE_SHOWN_FIRST + row)->SetValue(leave.shownInReport);
    // The name and the shown-in-report box need both a readable record and the leave type's own
    // permission; the two middle boxes depend on the record alone.
    Edit(IDC_LEAVE_NAME_FIRST + row)->Enable(m_leaveLoaded && LeaveNameEditable(m_page, row));
    Check(IDC_LEAVE_NO_BONUS_FIRST + row)->Enable(m_leaveLoaded);
    Check(IDC_LEAVE_DEDUCTED_FIRST + row)->Enable(m_leaveLoaded);
    Check(IDC_LEAVE_SHOWN_FIRST + row)->Enable(m_leaveLoaded && LeaveShownEditable(m_page, row));
  }
}

// Copies the visible rows into m_leave under m_page, so it must run while m_page still names the
// page on screen. Disabled controls are read too and return what ShowPage put in them.
void CSystemPara::StorePage() {
  for (int row = 0; row < kLeaveRowsPerPage; ++row)
    StoreLeaveRow(m_leave, m_page, row,
                  {Edit(IDC_LEAVE_NAME_FIRST + row)->GetValue(),
                   Check(IDC_LEAVE_NO_BONUS_FIRST + row)->GetValue(),
                   Check(IDC_LEAVE_DEDUCTED_FIRST + row)->GetValue(),
                   Check(IDC_LEAVE_SHOWN_FIRST + row)->GetValue()});
}

void CSystemPara::GoToPage(int page) {
  // Requests beyond either end are ignored, so the paging buttons can pass m_page - 1 or m_page +
  // 1 unchecked.
  if (page < 0 || page >= kLeavePages) return;
  // The old page is stored before m_page changes; the other way round, its rows would land in the
  // new page's leave types.
  if (page != m_page) StorePage();
  m_page = page;
  FindWindow(IDC_PREVIOUS)->Enable(m_page > 0);
  FindWindow(IDC_NEXT)->Enable(m_page < kLeavePages - 1);
  ShowPage();
}

// Collects into the caller's structure and leaves m_parameters alone. After a false return the
// structure may be partly filled, and OnOK discards it.
bool CSystemPara::CollectParameters(SystemParameters& parameters) {
  // Starting from the loaded values keeps any field that has no control in this dialog.
  parameters = m_parameters;
  for (const CheckValue& check : kChecks) parameters.*check.member = Check(check.id)->GetValue();
  // Reading the second button is enough: selected gives 1, otherwise 0.
  for (const RadioPair& pair : kRadioPairs) parameters.*pair.member = Radio(pair.ids[1])->GetValue();
  for (const CheckValue& number : kNumbers) {
    long value = 0;
    // The whole text must be a number once outer blanks are removed: " 30 " gives 30, while "30a"
    // and an empty edit are refused. Where long has 64 bits, 3000000000 parses too, and the range
    // check stops it before the conversion to int.
    if (!Edit(number.id)->GetValue().Strip(wxString::both).ToLong(&value) || value < INT32_MIN ||
        value > INT32_MAX) {
      MessageBox("Please enter an integer.", wxString(), MB_OK | MB_ICONWARNING);
      Edit(number.id)->SetFocus();
      return false;
    }
    parameters.*number.member = int(value);
  }
  // A null result means all values are in range. Otherwise the message names the first refused
  // one, and the focus moves to its edit when the setting has one in kNumbers.
  if (const SystemParameterKey* refused = FirstOutOfRange(parameters)) {
    MessageBox(OutOfRangeMessage(*refused), wxString(), MB_OK | MB_ICONWARNING);
    for (const CheckValue& number : kNumbers)
      if (number.member == refused->member) Edit(number.id)->SetFocus();
    return false;
  }
  return true;
}

bool CSystemPara::CollectLeaveSettings() {
  // The visible page is not in m_leave until now; the pages left earlier were stored by GoToPage.
  StorePage();
  for (int field = 0; field < kInsuranceFields; ++field) {
    // The parsed rate goes straight into m_leave. If a later field is refused, the earlier ones
    // stay there, but OnOK returns before saving, and the next OK reads them all again.
    if (!ParsePercent(Edit(kRateIds[field])->GetValue(), *InsuranceField(m_leave, field))) {
      MessageBox("Please enter a number.", wxString(), MB_OK | MB_ICONWARNING);
      Edit(kRateIds[field])->SetFocus();
      return false;
    }
  }
  // An empty result covers both text that is not a number and a number outside the limits.
  const auto dependants = ReadTypedDecimal(Edit(IDC_DEPENDANTS)->GetValue(), 0, kMaxDependants);
  if (!dependants) {
    MessageBox("Please enter a number between 0 and 100.5.", wxString(), MB_OK | MB_ICONWARNING);
    Edit(IDC_DEPENDANTS)->SetFocus();
    return false;
  }
  m_leave.maxDependants = float(*dependants);
  for (int place = 0; place < 3; ++place)
    if (Radio(IDC_DECIMALS_FIRST + place)->GetValue()) m_leave.decimals = place;
  return true;
}

// Both groups are checked before the first write, so a mistyped value in either of them saves
// nothing.
void CSystemPara::OnOK(wxCommandEvent&) {
  SystemParameters parameters;
  if (!CollectParameters(parameters)) return;
  // With an unreadable record the leave part is skipped altogether, and the operating modes can
  // still be saved.
  if (m_leaveLoaded && !CollectLeaveSettings()) return;
  if (!SaveSystemParameters(m_profile, parameters)) return;
  // The running program takes the new switches once the profile has been saved, so a failed save
  // leaves its behaviour as it was. Both lines come before the leave record is written; if that
  // write fails, the modes are already in force and another OK simply repeats all the steps.
  m_store.m_bHugeDoorGroupMode = parameters.hugeDoorGroupMode;
  ApplySystemParameterSwitches(parameters);
  // The store shows a failed write; the dialog stays open with what was typed.
  if (m_leaveLoaded && !m_store.SaveLeaveSettings(m_leave)) return;
  EndModal(wxID_OK);
}

}  // namespace vigil
