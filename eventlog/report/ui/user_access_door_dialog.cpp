/*
 * Lets the operator pick whose access doors a report covers and which door numbers it shows. The
 * constructor fetches the named doors once and fills the lists from them, and their order ties a
 * list position to a door for as long as the dialog lives. OK reads every control into a copy of
 * the choice and replaces the kept choice only when all the numbers are in range. Values belonging
 * to conditions that were not selected are read too, so the condition tells the caller which of
 * them count.
 */
#include "eventlog/report/ui/user_access_door_dialog.h"

#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"
#include "eventlog/report/ui/user_access_door_strings.h"
#include "platform/message_box.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace vigil {

namespace {

constexpr int kLastAddress = 49999;
constexpr int kLastDoor = 255;

// The new choice has nothing selected. The constructor selects an entry afterwards, for
// departments and doors only when the list has one.
wxChoice* ChoiceOf(wxWindow* parent, const std::vector<wxString>& items) {
  wxArrayString texts;
  for (const wxString& item : items) texts.Add(item);
  return new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, texts);
}

wxTextCtrl* NumberEdit(wxWindow* parent, int value) {
  return new wxTextCtrl(parent, wxID_ANY, wxString::Format("%d", value));
}

// A row of a label, a "from" and a "to" edit.
wxSizer* RangeRow(wxWindow* parent, const wxString& label, wxTextCtrl* from, wxTextCtrl* to) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(from, 1);
  row->Add(new wxStaticText(parent, wxID_ANY, LoadResString(IDS_ACCESSDOOR_TO)), 0,
           wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  row->Add(to, 1);
  return row;
}

// Tells the operator the allowed range itself, so callers only need to stop on false. `value` is
// unchanged then.
bool ReadNumber(wxTextCtrl* edit, int last, int& value) {
  const auto number = ReadTypedInteger(edit->GetValue(), 0, last);
  if (!number) {
    AfxMessageBox(wxString::Format("Please enter an integer between 0 and %d.", last), MB_ICONWARNING);
    return false;
  }
  value = int(*number);
  return true;
}

}  // namespace

CDlgUserAccessDoor::CDlgUserAccessDoor(wxWindow* parent, EventLookup& lookup, bool hugeDoorGroupMode,
                                       const std::vector<wxString>& depNames)
    : wxDialog(parent, wxID_ANY, LoadResString(IDS_ACCESSDOOR_CAPTION)),
      m_doors(NamedAccessDoors(lookup, hugeDoorGroupMode)) {
  // The first named door is the starting choice, matching the entry selected in the door list.
  // Without named doors, area and door stay 0 and the name stays empty.
  if (!m_doors.empty()) {
    m_choice.area = m_doors.front().area;
    m_choice.door = m_doors.front().door;
    m_choice.doorName = m_doors.front().name;
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The order must follow UserAccessDoorChoice::Condition, because the selected index is stored as
  // the condition: the third entry is 2, kDoor.
  const wxString conditions[] = {LoadResString(IDS_ACCESSDOOR_BY_DEPARTMENT), LoadResString(IDS_ACCESSDOOR_BY_RANGE),
                                 LoadResString(IDS_ACCESSDOOR_BY_DOOR), LoadResString(IDS_ACCESSDOOR_BY_AREA)};
  m_condition = new wxRadioBox(this, wxID_ANY, LoadResString(IDS_ACCESSDOOR_CONDITION), wxDefaultPosition,
                               wxDefaultSize, 4, conditions, 1);
  top->Add(m_condition, 0, wxEXPAND | wxALL, 8);

  m_department = ChoiceOf(this, depNames);
  if (!depNames.empty()) m_department->SetSelection(0);
  std::vector<wxString> doorItems;
  // One item per element of m_doors in the same order, because TakeControlValues uses the list
  // position as an index into m_doors.
  for (const AccessDoorEntry& entry : m_doors) doorItems.push_back(entry.item);
  m_doorList = ChoiceOf(this, doorItems);
  if (!m_doors.empty()) m_doorList->SetSelection(0);
  m_areaList = ChoiceOf(this, AccessDoorAreas(lookup, hugeDoorGroupMode));
  // In huge door group mode the list position is taken as the area number, so a first door in area
  // 3 selects entry 3. Otherwise the first entry is selected.
  m_areaList->SetSelection(hugeDoorGroupMode ? m_choice.area : 0);
  auto* lists = new wxFlexGridSizer(2, wxSize(6, 6));
  lists->AddGrowableCol(1);
  const std::pair<int, wxChoice*> rows[] = {{IDS_ACCESSDOOR_BY_DEPARTMENT, m_department},
                                            {IDS_ACCESSDOOR_BY_DOOR, m_doorList},
                                            {IDS_ACCESSDOOR_BY_AREA, m_areaList}};
  for (const auto& [label, choice] : rows) {
    lists->Add(new wxStaticText(this, wxID_ANY, LoadResString(uint32_t(label))), 0, wxALIGN_CENTER_VERTICAL);
    lists->Add(choice, 1, wxEXPAND);
  }
  top->Add(lists, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  // The edits start with the defaults of UserAccessDoorChoice: addresses 0 to 100 and doors 0 to
  // 31.
  m_addressFrom = NumberEdit(this, m_choice.addressFrom);
  m_addressTo = NumberEdit(this, m_choice.addressTo);
  m_firstDoor = NumberEdit(this, m_choice.firstDoor);
  m_lastDoor = NumberEdit(this, m_choice.lastDoor);
  top->Add(RangeRow(this, LoadResString(IDS_ACCESSDOOR_BY_RANGE), m_addressFrom, m_addressTo), 0,
           wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(RangeRow(this, LoadResString(IDS_ACCESSDOOR_DOORS_SHOWN), m_firstDoor, m_lastDoor), 0,
           wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // OK and Cancel are bitmap buttons, Cancel with the exit icon; Enter outside them is OK.
  top->Add(NewOkCancelButtons(this), 0, wxALIGN_RIGHT | wxALL, 8);
  // Escape then acts as a press of Cancel and leaves the dialog without reading the controls.
  SetEscapeId(wxID_CANCEL);
  widgets::ClickOnEnter(*this, wxID_OK);
  // Takes the place of the standard OK handling, so a refused number keeps the dialog open.
  Bind(wxEVT_BUTTON, &CDlgUserAccessDoor::OnOK, this, wxID_OK);
  SetSizerAndFit(top);
}

bool CDlgUserAccessDoor::TakeControlValues() {
  // Works on a copy so that a refused number, even the last of the four, leaves Choice()
  // untouched.
  UserAccessDoorChoice choice = m_choice;
  // Reading stops at the first bad number, so one press of OK shows at most one message.
  if (!ReadNumber(m_addressFrom, kLastAddress, choice.addressFrom) ||
      !ReadNumber(m_addressTo, kLastAddress, choice.addressTo) ||
      !ReadNumber(m_firstDoor, kLastDoor, choice.firstDoor) || !ReadNumber(m_lastDoor, kLastDoor, choice.lastDoor))
    return false;
  // A start above the end is lowered to the end: 200 to 50 becomes 50 to 50.
  if (choice.addressTo < choice.addressFrom) choice.addressFrom = choice.addressTo;
  choice.condition = m_condition->GetSelection();
  // No selection is -1 and counts as department 0, which also covers an empty department list.
  choice.department = std::max(m_department->GetSelection(), 0);
  const int door = m_doorList->GetSelection();
  // With no named doors the selection is -1 and the door values stay as they were. Otherwise the
  // door's area is stored here first, and the area list below replaces it only for the area
  // condition.
  if (door >= 0 && size_t(door) < m_doors.size()) {
    choice.area = m_doors[size_t(door)].area;
    choice.door = m_doors[size_t(door)].door;
    choice.doorName = m_doors[size_t(door)].name;
  }
  // The users of an area are those of the area chosen in the area list.
  if (choice.condition == UserAccessDoorChoice::kArea && m_areaList->GetSelection() >= 0)
    choice.area = uint8_t(m_areaList->GetSelection());
  // The only place where the operator's entries reach m_choice, after every check has passed.
  m_choice = choice;
  return true;
}

// Closes the dialog only when the controls were taken, so a caller that gets wxID_OK can rely on
// Choice().
void CDlgUserAccessDoor::OnOK(wxCommandEvent&) {
  if (TakeControlValues()) EndModal(wxID_OK);
}

}  // namespace vigil
