/*
 * Shows the time-attendance export parameters in a dialog and turns the operator's edits back into
 * settings. The constructor gathers the named doors, creates the controls, fills the lists and
 * then loads the stored parameters. ShowParameters writes them to the controls and keeps them in
 * m_shown; Collect reads the controls back over a copy of m_shown. Both reach the controls by
 * window id, so they and BuildControls have to change together. Saving runs from Collect to the
 * profile, to the program's live settings and back through ShowParameters, while loading a
 * parameter file changes just the dialog until the next save.
 */
#include "attendance/export/ui/time_att_para_dialog.h"

#include "attendance/export/att_settings_store.h"
#include "attendance/export/punch_forms.h"
#include "attendance/export/ui/punch_export_strings.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/text_cut.h"
#include "resources/string_table.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/ui/dir_dialog.h"
#include "widgets/icon_button.h"
#include "widgets/minute_picker.h"
#include "widgets/save_path.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

// In the radio tables the index of an id is the value kept in the settings: gregorian 1 selects
// 1691. Reordering a table would change the meaning of stored settings.
const int CTimeAttPara::kCalendarIds[2] = {1690, 1691};
const int CTimeAttPara::kNodeCodeIds[4] = {1815, 1816, 1817, 1818};
// The ids do not rise with the index: wgFormat 0 is 2037, 1 is 1893 and 3 is 2038. The order here
// has to match kCardFormLabels, not the numbers.
const int CTimeAttPara::kCardFormIds[kCardFormCount] = {2037, 1893, 1894, 2038, 2039};
const int CTimeAttPara::kEncodingIds[3] = {2348, 1896, 1897};
const int CTimeAttPara::kKeyTextIds[8] = {1824, 1825, 1826, 1827, 1828, 1829, 1830, 1831};
const int CTimeAttPara::kUserStringIds[5] = {1801, 1802, 1838, 1840, 1848};
// Entry i belongs to doorIndex[i], selReader[i] and selHdgCtl[i].
const int CTimeAttPara::kDoorListIds[9] = {2056, 2057, 2058, 2059, 2075, 2076, 2077, 2078, 2079};
// Entry i is the choice for slot i of recordOrder, in printing order. The ids have gaps, so they
// cannot be computed from the slot.
const int CTimeAttPara::kFieldKindIds[10] = {1803, 1804, 1805, 1806, 1807, 1808, 1814, 1834, 1836, 1837};
// Start and stop pickers alternate: segment k starts at entry 2k and stops at 2k + 1. Segment 0 is
// 2060 and 2064, segment 2 is 2067 and 2068.
const int CTimeAttPara::kSegmentIds[12] = {2060, 2064, 2065, 2066, 2067, 2068,
                                           2069, 2070, 2071, 2072, 2073, 2074};

namespace {

// Bounds the constructor's search for named doors: 16 areas of 256 doors make 4096 name lookups.
constexpr int kAreas = 16;
constexpr int kConvertIcon = 1032;
constexpr int kExitIcon = 1050;
constexpr int kSaveIcon = 1065;
// Departments 0 to 499 are listed; the list position is itself the department number stored in
// selDepartment.
constexpr int kDepartments = 500;
// Space between a group box's frame and the controls inside it, so no control sits on
// the frame line.
constexpr int kBoxPadding = 6;
// The function-key edits F1, F2, F1#, F2#, F3, F4, F3#, F4# hold these texts of the
// settings block.
constexpr int kKeyTextSlots[8] = {0, 1, 4, 5, 2, 3, 6, 7};
// These label tables run parallel to the id tables, so label i describes the button of stored
// value i.
const char* const kEncodingLabels[3] = {"ANSI", "UTF-8", "UTF-8-BOM"};
const char* const kNodeCodeLabels[4] = {"1", "01", "001", "0001"};
const char* const kCardFormLabels[kCardFormCount] = {"WG34(32)", "WG26(24)", "ABA10(32)", "ABA8 (24)", "ABA6 (20)"};

// Finds a control by id among the dialog's descendants, including those inside the group boxes.
// The result is null when the id is absent or the control is not a T, and the callers use it
// untested, so each id must be created in BuildControls with the class asked for here.
template <typename T>
T* Find(const wxWindow* dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), T);
}

wxString Text(uint32_t id) { return LoadResString(id); }

// A maxLength of 0 leaves the length of the text unlimited.
wxTextCtrl* Edit(wxWindow* parent, int id, int width, unsigned maxLength = 0) {
  auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
  if (maxLength > 0) edit->SetMaxLength(maxLength);
  return edit;
}

// Times show "HH:mm".
widgets::MinutePicker* TimePicker(wxWindow* parent, int id) { return new widgets::MinutePicker(parent, id); }

// Minutes count from midnight, 0 to 1439; anything else shows as 00:00. The range test has to come
// before the cast, since -1 as uint16_t would be 65535.
void ShowMinutes(widgets::MinutePicker* picker, int minutes) {
  if (minutes < 0 || minutes >= 24 * 60) minutes = 0;
  picker->SetMinutes(uint16_t(minutes));
}

int PickedMinutes(widgets::MinutePicker* picker) { return picker->Minutes(); }

// Months are 1 to 12 in the settings but start at 0 in wxDateTime. A date that does not exist,
// such as 30 February or the -1 values of PickedDate, shows as today. The month is tested first
// because GetNumberOfDays needs a valid one to look up the length of the month.
void ShowDate(wxDatePickerCtrl* picker, int year, int month, int day) {
  wxDateTime date;
  if (month >= 1 && month <= 12 && year > 0 && day >= 1 &&
      day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
    date.Set(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
  else
    date = wxDateTime::Today();
  picker->SetValue(date);
}

// A picker without a valid date gives -1 for all three parts, which ShowDate later shows as today.
void PickedDate(const wxDatePickerCtrl* picker, int& year, int& month, int& day) {
  const wxDateTime date = picker->GetValue();
  if (!date.IsValid()) {
    year = month = day = -1;
    return;
  }
  year = date.GetYear();
  month = date.GetMonth() + 1;
  day = date.GetDay();
}

// The first button carries wxRB_GROUP, which starts a new group. The rows of the period box share
// one parent, so without it a row would join the group before it and choosing an encoding would
// clear the calendar.
void AddRadios(wxWindow* parent, wxSizer* sizer, const int* ids, const wxString* labels, int count) {
  for (int i = 0; i < count; ++i)
    sizer->Add(new wxRadioButton(parent, ids[i], labels[i], wxDefaultPosition, wxDefaultSize,
                                 i == 0 ? wxRB_GROUP : 0),
               0, wxRIGHT, 8);
}

// Turns on the button whose index equals the value; a value outside 0 to count - 1 turns none on.
void SelectRadio(const wxWindow* dialog, const int* ids, int count, int value) {
  for (int i = 0; i < count; ++i) Find<wxRadioButton>(dialog, ids[i])->SetValue(i == value);
}

// Returns the index of the button that is on, or `kept` when none is, so a stored value that
// matches no button is not replaced by 0.
int PickedRadio(const wxWindow* dialog, const int* ids, int count, int kept) {
  for (int i = 0; i < count; ++i)
    if (Find<wxRadioButton>(dialog, ids[i])->GetValue()) return i;
  return kept;
}

// Any nonzero value shows as ticked, while Checked gives back just 0 or 1: a stored 5 becomes 1 at
// the next Collect.
void SetCheck(const wxWindow* dialog, int id, int value) { Find<wxCheckBox>(dialog, id)->SetValue(value != 0); }
int Checked(const wxWindow* dialog, int id) { return Find<wxCheckBox>(dialog, id)->GetValue() ? 1 : 0; }

// The choice's selection, or `kept` when it has none.
int Picked(const wxChoice* choice, int kept) {
  const int position = choice->GetSelection();
  return position == wxNOT_FOUND ? kept : position;
}

// A position outside the list clears the selection, and Picked then returns the kept value. A
// stored department 600 in the list of 500 shows nothing selected and is still 600 after Collect,
// unless the operator picks another.
void SelectIn(wxChoice* choice, int position) {
  choice->SetSelection(position >= 0 && position < static_cast<int>(choice->GetCount()) ? position : wxNOT_FOUND);
}

// The file dialog of the ".att" buttons. The save dialog does not ask before replacing
// a file: the name it gives may still lack the extension (ChooseSavePath asks).
wxString ChooseParameterFileDialog(wxWindow* parent, bool save) {
  // Cancelling gives an empty path, which the callers take as the sign to stop. Opening accepts
  // existing files only; a file to be saved may be new.
  wxFileDialog dialog(parent, wxString(), wxString(), "*.att", "Timeattendance Parameters (*.att)|*.att",
                      save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

}  // namespace

// The order of the steps matters: the controls must exist before their lists are filled, and the
// lists must be filled before ShowParameters, because a selection is checked against the number of
// entries. `doorName` and `departmentName` are used only during construction, so names changed
// later do not appear in an open dialog.
CTimeAttPara::CTimeAttPara(wxWindow* parent, Profile& profile, AttendanceSettings& applied,
                           const DoorNameFn& doorName, const DepartmentNameFn& departmentName,
                           bool chineseSystem)
    : wxDialog(parent, IDD, Text(IDS_ATTPARA_CAPTION)),
      m_chooseParameterFile(&ChooseParameterFileDialog),
      m_profile(profile),
      m_applied(applied) {
  // A door counts as named when its name is not empty. The pairs are kept in order of area, then
  // door, and that order gives the list positions that doorIndex stores.
  for (int area = 0; area < kAreas; ++area)
    for (int door = 0; door < 256; ++door)
      if (!doorName(static_cast<uint8_t>(area), static_cast<uint8_t>(door)).empty())
        m_namedDoors.emplace_back(static_cast<uint8_t>(area), static_cast<uint8_t>(door));
  BuildControls(chineseSystem);

  // "None" takes position 0, so door m_namedDoors[p - 1] stands at position p. With the named
  // doors (0,1), (0,5) and (1,2), position 3 is door 2 of area 1.
  wxArrayString doors;
  doors.Add("None");
  for (const auto& [area, door] : m_namedDoors) doors.Add(doorName(area, door));
  for (int id : kDoorListIds) Find<wxChoice>(this, id)->Set(doors);
  // Departments without a name are not left out: dropping one would shift the later positions away
  // from their department numbers.
  wxArrayString departments;
  for (int i = 0; i < kDepartments; ++i) departments.Add(departmentName(i));
  Find<wxChoice>(this, IDC_DEPARTMENT)->Set(departments);

  ShowParameters(LoadAttParameters(m_profile));
  // Fits the dialog to its contents and makes that its smallest size, so it has to follow the
  // filling of the lists.
  GetSizer()->SetSizeHints(this);
  CentreOnScreen();

  // wxID_CANCEL is not bound here, so wxDialog's own handling closes the dialog without collecting
  // the controls. OnOK takes the place of the default handling of wxID_OK and therefore ends the
  // dialog itself.
  Bind(wxEVT_BUTTON, &CTimeAttPara::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CTimeAttPara::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CTimeAttPara::OnBrowseOutputFolder, this, IDC_FOLDER);
  Bind(wxEVT_BUTTON, &CTimeAttPara::OnSaveParameterFile, this, IDC_SAVE_FILE);
  Bind(wxEVT_BUTTON, &CTimeAttPara::OnLoadParameterFile, this, IDC_LOAD_FILE);
}

// Creates the controls and their layout but puts no settings in them; ShowParameters does that. An
// id used by ShowParameters or Collect must get its control here.
void CTimeAttPara::BuildControls(bool chineseSystem) {
  // Period, calendar, encoding, door-number width, card form.
  auto* period = new wxStaticBoxSizer(wxVERTICAL, this);
  // The controls of a group are children of its static box, not of the dialog, as wxWidgets
  // recommends for a wxStaticBoxSizer. Find still reaches them because FindWindow searches nested
  // children.
  wxWindow* pb = period->GetStaticBox();
  auto* dates = new wxFlexGridSizer(4, wxSize(6, 4));
  dates->Add(new wxStaticText(pb, wxID_ANY, Text(IDS_ATTPARA_START_DATE)), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(new wxDatePickerCtrl(pb, IDC_START_DATE));
  dates->Add(new wxStaticText(pb, wxID_ANY, Text(IDS_ATTPARA_END_DATE)), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(new wxDatePickerCtrl(pb, IDC_END_DATE));
  period->Add(dates, 0, wxALL, kBoxPadding);
  auto* radios = new wxFlexGridSizer(2, wxSize(8, 4));
  // Puts one radio group on a row of its own inside a cell of the two-column grid. Labels and ids
  // are matched by index, so both arrays need `count` entries in the same order.
  auto radioRow = [pb, radios](const int* ids, const wxString* labels, int count) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddRadios(pb, row, ids, labels, count);
    radios->Add(row);
  };
  const wxString calendars[2] = {Text(IDS_ATTPARA_GREGORIAN), Text(IDS_ATTPARA_ROC)};
  const wxString encodings[3] = {kEncodingLabels[0], kEncodingLabels[1], kEncodingLabels[2]};
  const wxString nodeCodes[4] = {kNodeCodeLabels[0], kNodeCodeLabels[1], kNodeCodeLabels[2], kNodeCodeLabels[3]};
  wxString cardForms[kCardFormCount];
  for (int i = 0; i < kCardFormCount; ++i) cardForms[i] = kCardFormLabels[i];
  radioRow(kCalendarIds, calendars, 2);
  radioRow(kEncodingIds, encodings, 3);
  radioRow(kNodeCodeIds, nodeCodes, 4);
  radioRow(kCardFormIds, cardForms, kCardFormCount);
  period->Add(radios, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  // Function-key texts, weekday table, user strings.
  auto* texts = new wxStaticBoxSizer(wxVERTICAL, this);
  wxWindow* tb = texts->GetStaticBox();
  auto* keys = new wxFlexGridSizer(4, wxSize(4, 4));
  // The eight label strings have consecutive resource ids and follow the order of the edits, F1,
  // F2, F1#, F2#, F3 and so on. That is not the order in the settings; kKeyTextSlots translates
  // when showing and collecting.
  for (int i = 0; i < 8; ++i) {
    keys->Add(new wxStaticText(tb, wxID_ANY, Text(IDS_ATTPARA_KEY_FIRST + static_cast<uint32_t>(i))), 0,
              wxALIGN_CENTER_VERTICAL);
    keys->Add(Edit(tb, kKeyTextIds[i], 60, 8));
  }
  texts->Add(keys, 0, wxALL, kBoxPadding);
  auto* strings = new wxFlexGridSizer(4, wxSize(4, 4));
  // The labels count from 1 and the slots from 0, so the first edit holds userStr[0]. The resource
  // string needs one integer conversion for the number.
  for (int i = 0; i < 5; ++i) {
    strings->Add(new wxStaticText(tb, wxID_ANY, wxString::Format(Text(IDS_ATTPARA_USER_STRING), i + 1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    strings->Add(Edit(tb, kUserStringIds[i], 90));
  }
  strings->Add(new wxStaticText(tb, wxID_ANY, Text(IDS_ATTPARA_WEEK_TABLE)), 0, wxALIGN_CENTER_VERTICAL);
  strings->Add(Edit(tb, IDC_WEEK_TABLE, 90, 7));
  texts->Add(strings, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  // Line layout: field kinds, forms, separator, symbol, row number, leading and ending.
  auto* layout = new wxStaticBoxSizer(wxVERTICAL, this, Text(IDS_ATTPARA_ORDER));
  wxWindow* lb = layout->GetStaticBox();
  // recordOrder stores the position in this list as the field kind, so the order of
  // kFieldKindLabelIds fixes which kind a choice means.
  wxArrayString kinds;
  for (uint32_t id : kFieldKindLabelIds) kinds.Add(LoadResString(id));
  auto* order = new wxFlexGridSizer(10, wxSize(4, 4));
  // The grid has ten columns and fills row by row: the numbers 1 to 10 become the first row, and
  // the choices added next fall below their numbers.
  for (int i = 0; i < 10; ++i) order->Add(new wxStaticText(lb, wxID_ANY, wxString::Format("%d", i + 1)));
  for (int id : kFieldKindIds)
    order->Add(new wxChoice(lb, id, wxDefaultPosition, wxSize(96, -1), kinds));
  layout->Add(order, 0, wxALL, kBoxPadding);
  // The lists are built in code order from 0 up, so the selected position is itself the code
  // stored in yymmdd, hhmm and itemSpace. Sorting or skipping entries would break that.
  wxArrayString dateForms, timeForms, separators;
  for (int i = 0; i < kDateFormCount; ++i) dateForms.Add(PunchDateFormName(i));
  for (int i = 0; i < kTimeFormCount; ++i) timeForms.Add(PunchTimeFormName(i));
  for (int i = 0; i < kSeparatorCount; ++i) separators.Add(PunchSeparatorLabel(i));
  auto* forms = new wxBoxSizer(wxHORIZONTAL);
  // Adds a caption and its control to the same row; the control must already have `lb` as its
  // parent.
  auto labelled = [lb, forms](uint32_t label, wxWindow* control) {
    forms->Add(new wxStaticText(lb, wxID_ANY, Text(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    forms->Add(control, 0, wxRIGHT, 10);
  };
  labelled(IDS_ATTPARA_DATE_FORM, new wxChoice(lb, IDC_DATE_FORM, wxDefaultPosition, wxDefaultSize, dateForms));
  labelled(IDS_ATTPARA_TIME_FORM, new wxChoice(lb, IDC_TIME_FORM, wxDefaultPosition, wxDefaultSize, timeForms));
  labelled(IDS_ATTPARA_SEPARATOR, new wxChoice(lb, IDC_SEPARATOR, wxDefaultPosition, wxDefaultSize, separators));
  forms->Add(new wxCheckBox(lb, IDC_NO_YEAR, Text(IDS_ATTPARA_NO_YEAR)), 0, wxALIGN_CENTER_VERTICAL);
  layout->Add(forms, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  auto* around = new wxBoxSizer(wxHORIZONTAL);
  around->Add(new wxCheckBox(lb, IDC_CHECK_SYMBOL, Text(IDS_ATTPARA_SYMBOL)), 0, wxALIGN_CENTER_VERTICAL);
  // The symbol is limited to a single character.
  around->Add(Edit(lb, IDC_SYMBOL, 30, 1), 0, wxRIGHT, 10);
  around->Add(new wxCheckBox(lb, IDC_ROW_NUMBER, Text(IDS_ATTPARA_ROW_NUMBER)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  around->Add(new wxStaticText(lb, wxID_ANY, Text(IDS_ATTPARA_LEADING)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  around->Add(Edit(lb, IDC_LEADING, 80), 0, wxRIGHT, 10);
  around->Add(new wxStaticText(lb, wxID_ANY, Text(IDS_ATTPARA_FALLING)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  around->Add(Edit(lb, IDC_FALLING, 80));
  layout->Add(around, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  // File, folder and the exports.
  auto* file = new wxStaticBoxSizer(wxVERTICAL, this);
  wxWindow* fb = file->GetStaticBox();
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  folderRow->Add(new wxCheckBox(fb, IDC_FIXED_FOLDER, Text(IDS_ATTPARA_FIXED_FOLDER)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The button's label is the output folder itself: ShowParameters sets it, browsing replaces it
  // and Collect reads it back. It can therefore carry no other caption.
  folderRow->Add(new wxButton(fb, IDC_FOLDER, wxString(), wxDefaultPosition, wxSize(360, -1)), 1);
  file->Add(folderRow, 0, wxEXPAND | wxALL, kBoxPadding);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxCheckBox(fb, IDC_FIXED_NAME, Text(IDS_ATTPARA_FIXED_NAME)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  nameRow->Add(Edit(fb, IDC_FILE_NAME, 160), 0, wxRIGHT, 10);
  nameRow->Add(new wxStaticText(fb, wxID_ANY, Text(IDS_ATTPARA_FILE_HEAD)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  nameRow->Add(Edit(fb, IDC_FILE_HEAD, 100, 15), 0, wxRIGHT, 10);
  nameRow->Add(new wxCheckBox(fb, IDC_MONTHLY, Text(IDS_ATTPARA_MONTHLY)), 0, wxALIGN_CENTER_VERTICAL);
  file->Add(nameRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  auto* exportsRow = new wxBoxSizer(wxHORIZONTAL);
  exportsRow->Add(new wxCheckBox(fb, IDC_IMMEDIATE, Text(IDS_ATTPARA_IMMEDIATE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  exportsRow->Add(new wxCheckBox(fb, IDC_SCHEDULED, Text(IDS_ATTPARA_SCHEDULED)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  exportsRow->Add(TimePicker(fb, IDC_SCHEDULED_TIME), 0, wxRIGHT, 10);
  exportsRow->Add(new wxCheckBox(fb, IDC_REPEAT, Text(IDS_ATTPARA_REPEAT)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  exportsRow->Add(TimePicker(fb, IDC_REPEAT_TIME), 0, wxRIGHT, 10);
  file->Add(exportsRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  auto* flagsRow = new wxBoxSizer(wxHORIZONTAL);
  flagsRow->Add(new wxCheckBox(fb, IDC_SORT, Text(IDS_ATTPARA_SORT)), 0, wxRIGHT, 10);
  flagsRow->Add(new wxCheckBox(fb, IDC_ONLY_LATCH, Text(IDS_ATTPARA_ONLY_LATCH)), 0, wxRIGHT, 10);
  file->Add(flagsRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  // Filters: readers and department.
  auto* filters = new wxStaticBoxSizer(wxVERTICAL, this);
  wxWindow* xb = filters->GetStaticBox();
  filters->Add(new wxCheckBox(xb, IDC_READERS, Text(IDS_ATTPARA_READERS)), 0, wxALL, kBoxPadding);
  auto* doorGrid = new wxFlexGridSizer(3, wxSize(4, 4));
  // Created without entries; the constructor adds "None" and the named doors to each of the nine
  // lists.
  for (int id : kDoorListIds) doorGrid->Add(new wxChoice(xb, id, wxDefaultPosition, wxSize(150, -1)));
  filters->Add(doorGrid, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  auto* department = new wxBoxSizer(wxHORIZONTAL);
  department->Add(new wxCheckBox(xb, IDC_CHECK_DEPARTMENT, Text(IDS_ATTPARA_DEPARTMENT)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  department->Add(new wxChoice(xb, IDC_DEPARTMENT, wxDefaultPosition, wxSize(150, -1)));
  filters->Add(department, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  // The six time segments.
  auto* segments = new wxStaticBoxSizer(wxVERTICAL, this);
  wxWindow* sb = segments->GetStaticBox();
  auto* segmentGrid = new wxFlexGridSizer(3, wxSize(4, 4));
  // One row for each segment: label, start, stop. 'A' + k runs from 'A' to 'F' and is passed as an
  // int, so the resource string needs a conversion that takes one.
  for (int k = 0; k < 6; ++k) {
    segmentGrid->Add(new wxStaticText(sb, wxID_ANY, wxString::Format(Text(IDS_ATTPARA_SEGMENT), 'A' + k)), 0,
                     wxALIGN_CENTER_VERTICAL);
    segmentGrid->Add(TimePicker(sb, kSegmentIds[2 * k]));
    segmentGrid->Add(TimePicker(sb, kSegmentIds[2 * k + 1]));
  }
  segments->Add(segmentGrid, 0, wxALL, kBoxPadding);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  // The language flag picks the title of the manual page and is also passed on to the manual and
  // FAQ addresses.
  bottom->Add(MakeHelpLinkRow(this,
                              MakerManualUrl(chineseSystem ? "VigilClientSQL_Export User data"
                                                           : "VigilClientSQL_Time Attendance Export Format",
                                             chineseSystem),
                              LinkTo(MakerFaqUrl(66, chineseSystem)), EmptyLink()),
              0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  bottom->Add(new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(120, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  bottom->AddStretchSpacer();
  // Convert, Exit and Save carry their icons; the file buttons are plain.
  bottom->Add(new wxButton(this, IDC_LOAD_FILE, Text(IDS_ATTPARA_LOAD_FILE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  bottom->Add(new wxButton(this, IDC_SAVE_FILE, Text(IDS_ATTPARA_SAVE_FILE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  bottom->Add(widgets::NewIconButton(this, IDC_SAVE, Text(IDS_ATTPARA_SAVE), kSaveIcon), 0, wxRIGHT, 6);
  bottom->Add(widgets::NewIconButton(this, wxID_OK, Text(IDS_ATTPARA_CONVERT), kConvertIcon), 0, wxRIGHT, 6);
  bottom->Add(widgets::NewIconButton(this, wxID_CANCEL, Text(IDS_ATTPARA_EXIT), kExitIcon));
  // Enter stands for Convert, so it saves the parameters and closes the dialog; Escape stands for
  // Exit and saves nothing.
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  upper->Add(period, 0, wxEXPAND | wxRIGHT, 8);
  upper->Add(texts, 1, wxEXPAND);
  auto* lower = new wxBoxSizer(wxHORIZONTAL);
  lower->Add(filters, 0, wxEXPAND | wxRIGHT, 8);
  lower->Add(segments, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(upper, 0, wxEXPAND | wxALL, 8);
  top->Add(layout, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(lower, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // The dialog takes ownership of the whole sizer tree. The constructor relies on this call when
  // it later asks GetSizer for the size hints.
  SetSizer(top);
}

// Keeps the whole parameter set in m_shown before filling the controls. Collect starts from that
// copy, and WriteParameterFile writes it, so it must be replaced each time the controls are. The
// edits are set with ChangeValue, which unlike SetValue sends no text event.
void CTimeAttPara::ShowParameters(const AttParameters& params) {
  m_shown = params;
  const AttendanceSettings& s = params.settings;
  ShowDate(Find<wxDatePickerCtrl>(this, IDC_START_DATE), s.yearStr, s.monthStr, s.dayStr);
  ShowDate(Find<wxDatePickerCtrl>(this, IDC_END_DATE), s.yearEnd, s.monthEnd, s.dayEnd);
  SelectRadio(this, kCalendarIds, 2, s.gregorian);
  SelectRadio(this, kEncodingIds, 3, s.ansiUtf8);
  SelectRadio(this, kNodeCodeIds, 4, s.nodeCode);
  SelectRadio(this, kCardFormIds, kCardFormCount, s.wgFormat);
  // Edit i shows slot kKeyTextSlots[i]: the third edit, F1# (i = 2), shows punchSymbols[4], and
  // the fifth, F3 (i = 4), shows punchSymbols[2].
  for (int i = 0; i < 8; ++i) Find<wxTextCtrl>(this, kKeyTextIds[i])->ChangeValue(s.punchSymbols[kKeyTextSlots[i]]);
  for (int i = 0; i < 5; ++i) Find<wxTextCtrl>(this, kUserStringIds[i])->ChangeValue(s.userStr[i]);
  Find<wxTextCtrl>(this, IDC_WEEK_TABLE)->ChangeValue(s.weekTable);
  for (int i = 0; i < 10; ++i) SelectIn(Find<wxChoice>(this, kFieldKindIds[i]), s.recordOrder[i]);
  SelectIn(Find<wxChoice>(this, IDC_DATE_FORM), s.yymmdd);
  SelectIn(Find<wxChoice>(this, IDC_TIME_FORM), s.hhmm);
  SelectIn(Find<wxChoice>(this, IDC_SEPARATOR), s.itemSpace);
  SetCheck(this, IDC_NO_YEAR, s.checkNoYear);
  SetCheck(this, IDC_CHECK_SYMBOL, s.checkSymbol);
  Find<wxTextCtrl>(this, IDC_SYMBOL)->ChangeValue(s.symbol);
  SetCheck(this, IDC_ROW_NUMBER, s.checkRowNum);
  Find<wxTextCtrl>(this, IDC_LEADING)->ChangeValue(s.leadingStr);
  Find<wxTextCtrl>(this, IDC_FALLING)->ChangeValue(s.fallingStr);
  SetCheck(this, IDC_FIXED_FOLDER, s.fixFilePath);
  FindWindow(IDC_FOLDER)->SetLabel(s.filePath);
  SetCheck(this, IDC_FIXED_NAME, s.fixFileName);
  Find<wxTextCtrl>(this, IDC_FILE_NAME)->ChangeValue(s.fileName);
  Find<wxTextCtrl>(this, IDC_FILE_HEAD)->ChangeValue(s.fileHead);
  SetCheck(this, IDC_MONTHLY, s.checkFileYYYYMM);
  SetCheck(this, IDC_IMMEDIATE, s.checkImmText);
  SetCheck(this, IDC_SCHEDULED, s.checkAutoText);
  ShowMinutes(Find<widgets::MinutePicker>(this, IDC_SCHEDULED_TIME), s.autoTextTime);
  SetCheck(this, IDC_REPEAT, s.checkAutoTextRep);
  ShowMinutes(Find<widgets::MinutePicker>(this, IDC_REPEAT_TIME), s.autoTextTimeRep);
  SetCheck(this, IDC_SORT, s.checkSortUser);
  SetCheck(this, IDC_ONLY_LATCH, s.checkOnlyLatch);
  SetCheck(this, IDC_READERS, s.checkReader);
  // A list position beyond the doors named now shows "None".
  const int named = static_cast<int>(m_namedDoors.size());
  // The lists follow doorIndex alone; selReader and selHdgCtl are not consulted. With three named
  // doors the valid positions are 0 to 3, so a stored 5 shows "None", and the next Collect stores
  // 0 for it. This differs from SelectIn, where an unknown position is kept.
  for (int i = 0; i < 9; ++i) {
    const int position = params.doorIndex[i];
    Find<wxChoice>(this, kDoorListIds[i])->SetSelection(position >= 0 && position <= named ? position : 0);
  }
  SetCheck(this, IDC_CHECK_DEPARTMENT, s.checkDepartment);
  SelectIn(Find<wxChoice>(this, IDC_DEPARTMENT), s.selDepartment);
  for (int k = 0; k < 6; ++k) {
    ShowMinutes(Find<widgets::MinutePicker>(this, kSegmentIds[2 * k]), s.lunchStart[k]);
    ShowMinutes(Find<widgets::MinutePicker>(this, kSegmentIds[2 * k + 1]), s.lunchStop[k]);
  }
  Find<wxGauge>(this, IDC_PROGRESS)->SetValue(0);
}

// Starts from a copy of m_shown, so parameters without a control, and lists or radio groups with
// nothing selected, keep their last values. It changes neither m_shown nor the live settings. Each
// control must be read into the same field that ShowParameters filled it from.
AttParameters CTimeAttPara::Collect() const {
  AttParameters params = m_shown;
  AttendanceSettings& s = params.settings;
  PickedDate(Find<wxDatePickerCtrl>(this, IDC_START_DATE), s.yearStr, s.monthStr, s.dayStr);
  PickedDate(Find<wxDatePickerCtrl>(this, IDC_END_DATE), s.yearEnd, s.monthEnd, s.dayEnd);
  s.gregorian = PickedRadio(this, kCalendarIds, 2, s.gregorian);
  s.ansiUtf8 = PickedRadio(this, kEncodingIds, 3, s.ansiUtf8);
  s.nodeCode = PickedRadio(this, kNodeCodeIds, 4, s.nodeCode);
  s.wgFormat = PickedRadio(this, kCardFormIds, kCardFormCount, s.wgFormat);
  // Uses the same slot table as ShowParameters; a different mapping here would swap the key texts
  // at each save.
  for (int i = 0; i < 8; ++i) s.punchSymbols[kKeyTextSlots[i]] = Find<wxTextCtrl>(this, kKeyTextIds[i])->GetValue();
  for (int i = 0; i < 5; ++i) s.userStr[i] = Find<wxTextCtrl>(this, kUserStringIds[i])->GetValue();
  s.weekTable = Find<wxTextCtrl>(this, IDC_WEEK_TABLE)->GetValue();
  for (int i = 0; i < 10; ++i) s.recordOrder[i] = Picked(Find<wxChoice>(this, kFieldKindIds[i]), s.recordOrder[i]);
  s.yymmdd = Picked(Find<wxChoice>(this, IDC_DATE_FORM), s.yymmdd);
  s.hhmm = Picked(Find<wxChoice>(this, IDC_TIME_FORM), s.hhmm);
  s.itemSpace = Picked(Find<wxChoice>(this, IDC_SEPARATOR), s.itemSpace);
  s.checkNoYear = Checked(this, IDC_NO_YEAR);
  s.checkSymbol = Checked(this, IDC_CHECK_SYMBOL);
  s.symbol = Find<wxTextCtrl>(this, IDC_SYMBOL)->GetValue();
  s.checkRowNum = Checked(this, IDC_ROW_NUMBER);
  s.leadingStr = Find<wxTextCtrl>(this, IDC_LEADING)->GetValue();
  s.fallingStr = Find<wxTextCtrl>(this, IDC_FALLING)->GetValue();
  s.fixFilePath = Checked(this, IDC_FIXED_FOLDER);
  // The folder is cut to 99 UTF-16 units. An empty one becomes the current directory, with the "/"
  // added because the exporter joins folder and file name without a separator.
  s.filePath = CutToUtf16Units(FindWindow(IDC_FOLDER)->GetLabel(), 99);
  if (s.filePath.empty()) s.filePath = wxGetCwd() + "/";
  s.fixFileName = Checked(this, IDC_FIXED_NAME);
  s.fileName = Find<wxTextCtrl>(this, IDC_FILE_NAME)->GetValue();
  s.fileHead = Find<wxTextCtrl>(this, IDC_FILE_HEAD)->GetValue();
  s.checkFileYYYYMM = Checked(this, IDC_MONTHLY);
  s.checkImmText = Checked(this, IDC_IMMEDIATE);
  s.checkAutoText = Checked(this, IDC_SCHEDULED);
  s.autoTextTime = PickedMinutes(Find<widgets::MinutePicker>(this, IDC_SCHEDULED_TIME));
  s.checkAutoTextRep = Checked(this, IDC_REPEAT);
  s.autoTextTimeRep = PickedMinutes(Find<widgets::MinutePicker>(this, IDC_REPEAT_TIME));
  s.checkSortUser = Checked(this, IDC_SORT);
  s.checkOnlyLatch = Checked(this, IDC_ONLY_LATCH);
  s.checkReader = Checked(this, IDC_READERS);
  // Turns a list position back into a door: position 2 takes m_namedDoors[1], whose first part,
  // the area, goes to selHdgCtl and whose second, the door, to selReader. "None" (0) and no
  // selection (-1) both store 0 in all three fields.
  for (int i = 0; i < 9; ++i) {
    const int position = Find<wxChoice>(this, kDoorListIds[i])->GetSelection();
    const bool named = position >= 1 && position <= static_cast<int>(m_namedDoors.size());
    params.doorIndex[i] = named ? position : 0;
    s.selReader[i] = named ? m_namedDoors[static_cast<size_t>(position - 1)].second : 0;
    s.selHdgCtl[i] = named ? m_namedDoors[static_cast<size_t>(position - 1)].first : 0;
  }
  s.checkDepartment = Checked(this, IDC_CHECK_DEPARTMENT);
  s.selDepartment = Picked(Find<wxChoice>(this, IDC_DEPARTMENT), s.selDepartment);
  // Reads the pickers in the pairs described at kSegmentIds, as minutes after midnight.
  for (int k = 0; k < 6; ++k) {
    s.lunchStart[k] = PickedMinutes(Find<widgets::MinutePicker>(this, kSegmentIds[2 * k]));
    s.lunchStop[k] = PickedMinutes(Find<widgets::MinutePicker>(this, kSegmentIds[2 * k + 1]));
  }
  return params;
}

// Collects once and gives the same values to the profile, to the caller's settings through the
// m_applied reference, and to the dialog. The last step also brings m_shown up to date, which
// WriteParameterFile depends on.
void CTimeAttPara::SaveParameters() {
  AttParameters params = Collect();
  SaveAttParameters(m_profile, params);
  m_applied = params.settings;
  ShowParameters(params);
}

// The result tells only whether the file was written. The profile and the live settings have taken
// the dialog's values even when it is false.
bool CTimeAttPara::SaveParameterFileTo(const wxString& path) {
  SaveParameters();
  return WriteParameterFile(path);
}

// Writes m_shown, not the controls, so edits made since the last ShowParameters would be missing.
// The callers therefore run SaveParameters first. A failure is shown to the operator with the
// error text before false is returned.
bool CTimeAttPara::WriteParameterFile(const wxString& path) {
  wxString error;
  if (SaveAttParameterFile(path, m_shown, error)) return true;
  MessageBox(wxString::Format(Text(IDS_ATTPARA_SAVE_FAILED), error), wxString(), MB_OK | MB_ICONWARNING);
  return false;
}

// The file is read into a copy that starts with the dialog's current values. On failure that copy
// is dropped and the controls stay as they were. On success the values are shown but not saved:
// the profile and the live settings change at the next save, and leaving with Exit discards them.
bool CTimeAttPara::LoadParameterFileFrom(const wxString& path) {
  AttParameters params = Collect();
  wxString error;
  if (!LoadAttParameterFile(path, params, error)) {
    MessageBox(wxString::Format(Text(IDS_ATTPARA_LOAD_FAILED), error), wxString(), MB_OK | MB_ICONWARNING);
    return false;
  }
  ShowParameters(params);
  return true;
}

// Saves and leaves the dialog open.
void CTimeAttPara::OnSave(wxCommandEvent&) { SaveParameters(); }

// Saves before ending the dialog, so the caller that receives wxID_OK already finds the new values
// in its settings. The conversion itself is not started here.
void CTimeAttPara::OnOK(wxCommandEvent&) {
  SaveParameters();
  EndModal(wxID_OK);
}

// Changes only the button's label; the folder reaches the settings at the next Collect. An answer
// other than 1 leaves the old folder. A missing final "/" is added, so "/data/att" becomes
// "/data/att/" and a file name can be appended directly.
void CTimeAttPara::OnBrowseOutputFolder(wxCommandEvent&) {
  CDirDialog picker;
  picker.m_windowTitle = "Time Attendance Files(*.TXT)";
  picker.m_initialSelection = FindWindow(IDC_FOLDER)->GetLabel();
  if (picker.DoBrowse(this) != 1) return;
  FindWindow(IDC_FOLDER)->SetLabel(picker.m_path.EndsWith("/") ? picker.m_path : picker.m_path + "/");
}

void CTimeAttPara::OnSaveParameterFile(wxCommandEvent&) {
  // The profile and the program's settings take the dialog's values first, also when
  // the operator then cancels the file dialog.
  SaveParameters();
  // The file dialog is passed as a function, so ChooseSavePath decides when to open it. An empty
  // path means that no file is written. WriteParameterFile is enough here, because SaveParameters
  // has already run and m_shown is current.
  const wxString path = widgets::ChooseSavePath(
      [this] { return widgets::SaveDialogAnswer{m_chooseParameterFile(this, true), 0}; }, {"att"});
  if (!path.empty()) WriteParameterFile(path);
}

// Opens the chooser through the m_chooseParameterFile member, as saving does. An empty path means
// the operator cancelled, and the dialog stays unchanged.
void CTimeAttPara::OnLoadParameterFile(wxCommandEvent&) {
  const wxString path = m_chooseParameterFile(this, false);
  if (!path.empty()) LoadParameterFileFrom(path);
}

}  // namespace vigil
