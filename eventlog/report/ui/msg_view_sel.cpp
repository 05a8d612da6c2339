/*
 * Shows the stored report options in a dialog and writes the edited ones back to the profile. The
 * constructor loads the values first and then has one method per group of controls build and fill
 * its part, so m_values and m_lists must be set before CreateControls runs. On the confirm button,
 * TakeControlValues reads the controls into a separate set of values, which is normalised, saved
 * and only then kept in m_values. Arrays of controls share their index with the arrays of values,
 * and list positions are converted to stored values on the way out and back.
 */
#include "eventlog/report/ui/msg_view_sel.h"

#include "eventlog/report/dialogs/ui/abnormal_dialog.h"
#include "eventlog/report/ui/msg_view_sel_strings.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/language_id.h"
#include "widgets/animated_button.h"
#include "widgets/bitmap_button.h"
#include "widgets/day_picker.h"
#include "widgets/minute_picker.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace vigil {

namespace {

// The label of each switch, indexed like kViewSelSwitches.
constexpr std::array<uint32_t, kViewSelSwitches.size()> kSwitchLabels{
    IDS_VIEWSEL_CARD_ONLY,     IDS_VIEWSEL_CARD_SORT,       IDS_VIEWSEL_TIME_SORT,
    IDS_VIEWSEL_NULL_CARD,     IDS_VIEWSEL_INVALID_CARD,    IDS_VIEWSEL_SIMILAR,
    IDS_VIEWSEL_EXPIRY,        IDS_VIEWSEL_TIME_LIMIT,      IDS_VIEWSEL_DEPARTMENT,
    IDS_VIEWSEL_DEPARTMENT2,   IDS_VIEWSEL_DOOR_NAME,       IDS_VIEWSEL_CHECK_DOOR_GROUP,
    IDS_VIEWSEL_MONTH_NO_EMPTY, IDS_VIEWSEL_ANTI_PASSBACK,  IDS_VIEWSEL_TIME_ZONE,
    IDS_VIEWSEL_DOOR_GROUP,    IDS_VIEWSEL_IO_ONLY,         IDS_VIEWSEL_IO_HIDDEN,
    IDS_VIEWSEL_VALUE_ONLY,    IDS_VIEWSEL_INVALID_ONLY,    IDS_VIEWSEL_ERROR_ONLY,
    IDS_VIEWSEL_LATE_ONLY,     IDS_VIEWSEL_EARLY_ONLY,      IDS_VIEWSEL_ABSENT_ONLY,
    IDS_VIEWSEL_POINT_RANGE,   IDS_VIEWSEL_POINT_RANGE,     IDS_VIEWSEL_POINT_RANGE,
};
// The point range switches are the last kViewSelPointRanges entries of kViewSelSwitches.
// CreateSwitchControls makes the boxes before this index and CreatePointControls those from it on,
// so together they fill every slot of m_switches. A new switch of another kind therefore has to go
// before them, with its label at the same index in kSwitchLabels.
constexpr size_t kFirstPointSwitch = kViewSelSwitches.size() - kViewSelPointRanges;

// The report's manual and its FAQ category.
constexpr char kManual[] = "VigilClientSQL_Daily Transaction Report";
constexpr int kFaqCategory = 67;

// A selection outside the names leaves the list without one instead of failing. TakeControlValues
// then reads wxNOT_FOUND (-1) and raises it to 0, so confirming stores the first entry.
wxChoice* NameChoice(wxWindow* parent, int id, const std::vector<wxString>& names, int selected) {
  wxArrayString items;
  for (const wxString& name : names) items.Add(name);
  auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
  if (selected >= 0 && size_t(selected) < names.size()) choice->SetSelection(selected);
  return choice;
}

// The value is shown as stored, without a range check; ReadNumber applies the limits only on
// confirming, so a stored number beyond them has to be corrected before the dialog can save.
wxTextCtrl* NumberEdit(wxWindow* parent, int id, int value) {
  return new wxTextCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(70, -1));
}

// A date that does not exist shows as today, such as 31 April or the -1 parts that PickedDate
// gives. The month is tested before the day because GetNumberOfDays needs a real month, and the
// short circuit keeps a bad one from reaching it.
wxDateTime DateOf(const ViewSelDate& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > wxDateTime::GetNumberOfDays(wxDateTime::Month(d.month - 1), d.year))
    return wxDateTime::Today();
  return wxDateTime(wxDateTime::wxDateTime_t(d.day), wxDateTime::Month(d.month - 1), d.year);
}

// The minutes a time picker shows; a time that is none shows 00:00.
uint16_t MinutesOf(int hour, int minute) {
  // The parts are checked before the narrowing to uint16_t, so a negative hour cannot wrap into a
  // large number. 17:45 gives 17 * 60 + 45 = 1065.
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 ? uint16_t(hour * 60 + minute) : 0;
}

// A picker without a valid date gives -1 for each part.
ViewSelDate PickedDate(widgets::DayPicker& picker) {
  // wxDateTime counts months from 0, the stored options from 1; DateOf subtracts the 1 that is
  // added here.
  const wxDateTime d = picker.GetValue();
  if (!d.IsValid()) return {-1, -1, -1};
  return {d.GetYear(), int(d.GetMonth()) + 1, d.GetDay()};
}

// Accepts a whole number from 0 to `last`. `value` is written only on success, so a refused text
// leaves the caller's number as it was.
bool ReadNumber(const wxTextCtrl& edit, int last, int& value) {
  const auto number = ReadTypedInteger(edit.GetValue(), 0, last);
  if (!number) return false;
  value = int(*number);
  return true;
}

}  // namespace

CMsgViewSel::CMsgViewSel(wxWindow* parent, Profile& profile, ViewSelLists lists,
                         std::function<void()> openAbnormalRules)
    : wxDialog(parent, wxID_ANY, LoadResString(IDS_VIEWSEL_CAPTION)),
      m_profile(profile),
      m_lists(std::move(lists)),
      m_openAbnormalRules(std::move(openAbnormalRules)),
      m_values(LoadViewSelValues(profile)) {
  // The creating methods read m_values and m_lists, which the initialiser list has filled by now.
  CreateControls();
  // Enter does not confirm: only the confirm button saves.
  SetAffirmativeId(wxID_NONE);
}

// The controls are children of the dialog and the sizers only place them, so the order of these
// calls is also the default tab order: ranges, filters, points, switches, leave types, then the
// bottom row.
void CMsgViewSel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(CreateRangeControls(), 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(CreateFilterControls(), 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(CreatePointControls(), 0, wxEXPAND);
  columns->Add(left, 1, wxEXPAND | wxRIGHT, 10);
  columns->Add(CreateSwitchControls(), 0, wxEXPAND | wxRIGHT, 10);
  columns->Add(CreateLeaveTypeControls(), 0, wxEXPAND);
  top->Add(columns, 1, wxEXPAND | wxALL, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(CreateLinks(), 0, wxALIGN_CENTER_VERTICAL);
  buttons->AddStretchSpacer();
  auto* abnormal = new wxButton(this, IDC_ABNORMAL_RULES, LoadResString(IDS_VIEWSEL_ABNORMAL_RULES));
  // Calling an empty std::function throws, and the handler below does not test it; disabling the
  // button is what keeps that call from happening.
  abnormal->Enable(bool(m_openAbnormalRules));
  abnormal->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_openAbnormalRules(); });
  buttons->Add(abnormal, 0, wxRIGHT, 8);
  auto* confirm = widgets::NewAnimatedButton(this, IDC_CONFIRM, LoadResString(IDS_VIEWSEL_CONFIRM));
  // The result can be dropped, because Confirm reports its own failures and closes the dialog
  // itself on success.
  confirm->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); });
  buttons->Add(confirm, 0);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // Fitting comes last, since the size is computed from the controls already in the sizers.
  SetSizerAndFit(top);
}

wxSizer* CMsgViewSel::CreateRangeControls() {
  auto* grid = new wxFlexGridSizer(3, 4, 4);
  m_cardStart = NumberEdit(this, IDC_CARD_START, m_values.cardStart);
  m_cardEnd = NumberEdit(this, IDC_CARD_END, m_values.cardEnd);
  // Dates show "yyyy/MM/dd" and times "HH:mm", whatever the locale.
  m_startDate = new widgets::DayPicker(this, IDC_START_DATE, false);
  m_startDate->SetValue(DateOf(m_values.start));
  m_endDate = new widgets::DayPicker(this, IDC_END_DATE, false);
  m_endDate->SetValue(DateOf(m_values.end));
  m_startTime = new widgets::MinutePicker(this, IDC_START_TIME);
  m_startTime->SetMinutes(MinutesOf(m_values.hourStr, m_values.minStr));
  m_endTime = new widgets::MinutePicker(this, IDC_END_TIME);
  m_endTime->SetMinutes(MinutesOf(m_values.hourEnd, m_values.minEnd));
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_cardStart, m_cardEnd, m_startDate, m_endDate,
                                                       m_startTime, m_endTime}) {
    // The grid has three columns, so a dash placed before each end control makes every row read
    // start, dash, end. A control added to the list without its partner would shift all the rows
    // after it.
    if (w == m_cardEnd || w == m_endDate || w == m_endTime)
      grid->Add(new wxStaticText(this, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(w, 0, wxEXPAND);
  }
  return grid;
}

wxSizer* CMsgViewSel::CreateFilterControls() {
  auto* grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(0);
  grid->AddGrowableCol(1);
  m_department = NameChoice(this, IDC_DEPARTMENT, m_lists.departments, m_values.depSel);
  m_department2 = NameChoice(this, IDC_DEPARTMENT2, m_lists.departments2, m_values.depSel2);
  // Door groups are stored counting from 1 and list entries from 0: a stored 3 selects entry 2. A
  // stored 0 gives -1 and selects nothing. TakeControlValues adds the 1 again.
  m_doorGroup = NameChoice(this, IDC_DOOR_GROUP, m_lists.doorGroups, m_values.doorGroupSel - 1);
  m_doorGroup2 = NameChoice(this, IDC_DOOR_GROUP2, m_lists.doorGroups, m_values.doorGroupSel2 - 1);
  for (wxChoice* c : {m_department, m_department2, m_doorGroup, m_doorGroup2}) grid->Add(c, 1, wxEXPAND);
  // The first entry of m_lists.doors is shown under the "no door" text instead of its own name.
  // The loop starts at 1 so that a position in the drop-down equals the position in m_lists.doors,
  // which FindViewSelDoor returns and ViewSelDoorValue takes.
  std::vector<wxString> doorNames{LoadResString(IDS_VIEWSEL_NO_DOOR)};
  for (size_t i = 1; i < m_lists.doors.size(); ++i) doorNames.push_back(m_lists.doors[i].name);
  for (int k = 0; k < kViewSelDoors; ++k) {
    const size_t entry = FindViewSelDoor(m_lists.doors, m_values.doorSel[size_t(k)]);
    m_doors[size_t(k)] = NameChoice(this, IDC_FIRST_DOOR + k, doorNames, int(entry));
    grid->Add(m_doors[size_t(k)], 1, wxEXPAND);
  }
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND | wxBOTTOM, 4);
  auto* similar = new wxBoxSizer(wxHORIZONTAL);
  m_similarString = new wxTextCtrl(this, IDC_SIMILAR_STRING, m_values.similarString);
  similar->Add(m_similarString, 1, wxRIGHT, 8);
  // wxRB_GROUP begins a new group and the next button, without it, joins that group, so choosing
  // one direction clears the other. A searchDir other than 1 shows as forward.
  m_searchForward = new wxRadioButton(this, IDC_SEARCH_FORWARD, LoadResString(IDS_VIEWSEL_SEARCH_FORWARD),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_searchBackward = new wxRadioButton(this, IDC_SEARCH_BACKWARD, LoadResString(IDS_VIEWSEL_SEARCH_BACKWARD));
  (m_values.searchDir == 1 ? m_searchBackward : m_searchForward)->SetValue(true);
  similar->Add(m_searchForward, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  similar->Add(m_searchBackward, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(similar, 0, wxEXPAND);
  return column;
}

wxSizer* CMsgViewSel::CreateSwitchControls() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (size_t i = 0; i < kFirstPointSwitch; ++i) {
    // One index serves the control id, the label, the stored value and the check box; reordering
    // one of these arrays alone would tie a box to the wrong option.
    m_switches[i] = new wxCheckBox(this, kViewSelSwitches[i].controlId, LoadResString(kSwitchLabels[i]));
    m_switches[i]->SetValue(m_values.switches[i] != 0);
    column->Add(m_switches[i], 0, wxBOTTOM, 2);
  }
  return column;
}

wxSizer* CMsgViewSel::CreatePointControls() {
  auto* grid = new wxFlexGridSizer(4, 4, 4);
  for (int r = 0; r < kViewSelPointRanges; ++r) {
    // Range r uses the switch r places after kFirstPointSwitch, while its start and end edits are
    // indexed by r itself.
    const size_t i = kFirstPointSwitch + size_t(r);
    m_switches[i] = new wxCheckBox(this, kViewSelSwitches[i].controlId, LoadResString(kSwitchLabels[i]));
    m_switches[i]->SetValue(m_values.switches[i] != 0);
    m_pointStart[size_t(r)] = NumberEdit(this, IDC_FIRST_POINT_START + r, m_values.pointStart[size_t(r)]);
    m_pointEnd[size_t(r)] = NumberEdit(this, IDC_FIRST_POINT_END + r, m_values.pointEnd[size_t(r)]);
    grid->Add(m_switches[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pointStart[size_t(r)]);
    grid->Add(new wxStaticText(this, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pointEnd[size_t(r)]);
  }
  return grid;
}

wxSizer* CMsgViewSel::CreateLeaveTypeControls() {
  auto* grid = new wxFlexGridSizer(2, 2, 8);
  for (int n = 0; n < kViewSelLeaveTypes; ++n) {
    // When the store gives fewer names than there are leave types, the remaining boxes are still
    // made, with an empty label, because TakeControlValues reads every slot of m_leaveTypes.
    const wxString name = size_t(n) < m_lists.leaveTypes.size() ? m_lists.leaveTypes[size_t(n)] : wxString();
    m_leaveTypes[size_t(n)] = new wxCheckBox(this, IDC_FIRST_LEAVE_TYPE + n, name);
    m_leaveTypes[size_t(n)]->SetValue(m_values.leaveTypes[size_t(n)]);
    grid->Add(m_leaveTypes[size_t(n)]);
  }
  return grid;
}

wxSizer* CMsgViewSel::CreateLinks() {
  // One language test serves both the manual and the FAQ link, so the two agree.
  const bool chinese = IsChineseSystemLanguage();
  // The video link opens nothing.
  return MakeHelpLinkRow(this, MakerManualUrl(kManual, chinese), LinkTo(MakerFaqUrl(kFaqCategory, chinese)),
                         EmptyLink(), IDC_LINK_PDF);
}

// Checks all the numbers before it reads the other controls. After a false return `v` may hold
// some of the new numbers, so the caller must discard it, as Confirm does.
bool CMsgViewSel::TakeControlValues(ViewSelValues& v) {
  v = m_values;
  bool inRange = ReadNumber(*m_cardStart, kViewSelLastUser, v.cardStart) &&
                 ReadNumber(*m_cardEnd, kViewSelLastUser, v.cardEnd);
  if (!inRange) {
    AfxMessageBox(wxString::Format(LoadResString(IDS_VIEWSEL_RANGE_MESSAGE), 0, kViewSelLastUser), MB_ICONWARNING);
    return false;
  }
  // The loop ends at the first refused number. The limits apply to every range, whether its switch
  // is ticked or not.
  for (int r = 0; r < kViewSelPointRanges && inRange; ++r)
    inRange = ReadNumber(*m_pointStart[size_t(r)], kViewSelLastPoint, v.pointStart[size_t(r)]) &&
              ReadNumber(*m_pointEnd[size_t(r)], kViewSelLastPoint, v.pointEnd[size_t(r)]);
  if (!inRange) {
    AfxMessageBox(wxString::Format(LoadResString(IDS_VIEWSEL_RANGE_MESSAGE), 0, kViewSelLastPoint), MB_ICONWARNING);
    return false;
  }
  v.start = PickedDate(*m_startDate);
  v.end = PickedDate(*m_endDate);
  // Splits the minutes of the day again: 1065 gives hour 1065 / 60 = 17 and minute 1065 % 60 = 45.
  const int startMinutes = m_startTime->Minutes(), endMinutes = m_endTime->Minutes();
  v.hourStr = startMinutes / 60;
  v.minStr = startMinutes % 60;
  v.hourEnd = endMinutes / 60;
  v.minEnd = endMinutes % 60;
  v.depSel = std::max(m_department->GetSelection(), 0);
  v.depSel2 = std::max(m_department2->GetSelection(), 0);
  // The reverse of the step in CreateFilterControls: entry 2 is stored as 3, and a list without a
  // selection as 1.
  v.doorGroupSel = std::max(m_doorGroup->GetSelection(), 0) + 1;
  v.doorGroupSel2 = std::max(m_doorGroup2->GetSelection(), 0) + 1;
  for (int k = 0; k < kViewSelDoors; ++k)
    v.doorSel[size_t(k)] = ViewSelDoorValue(m_lists.doors, size_t(std::max(m_doors[size_t(k)]->GetSelection(), 0)));
  // Covers the point range switches too, so both methods that create check boxes for m_switches
  // must have run.
  for (size_t i = 0; i < m_switches.size(); ++i) v.switches[i] = m_switches[i]->GetValue() ? 1 : 0;
  v.searchDir = m_searchBackward->GetValue() ? 1 : 0;
  v.similarString = m_similarString->GetValue();
  for (int n = 0; n < kViewSelLeaveTypes; ++n) v.leaveTypes[size_t(n)] = m_leaveTypes[size_t(n)]->GetValue();
  return true;
}

bool CMsgViewSel::Confirm() {
  // Works on a separate copy, so m_values keeps the last loaded or saved options when a number is
  // refused or the write fails, and the operator can correct and try again.
  ViewSelValues values;
  if (!TakeControlValues(values)) return false;
  NormaliseViewSelValues(values);
  if (!SaveViewSelValues(m_profile, values)) {
    AfxMessageBox(wxString::Format("Cannot write %s", m_profile.Path()), MB_ICONERROR);
    return false;
  }
  m_values = values;
  EndModal(wxID_OK);
  return true;
}

// The lists are read from the store once, before the dialog opens. The callback may hold `profile`
// by reference because the dialog is modal and ends before this function returns.
bool RunReportOptionsDialog(Profile& profile, CClientRecordStore& store) {
  const auto openAbnormalRules = [&profile] {
    CDlgAbnormal rules(nullptr, profile);
    rules.ShowModal();
  };
  CMsgViewSel dialog(nullptr, profile, ReadViewSelLists(store), openAbnormalRules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace vigil
