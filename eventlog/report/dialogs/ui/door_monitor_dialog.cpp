/*
 * Lets the user set up the in/out door report: its titles and the doors for entry and exit. The
 * named doors are collected once, before the controls are made, and that list translates stored
 * numbers into list items on opening and items into numbers on OK. The settings are saved as one
 * set, and the dialog closes only when the save succeeds.
 */
#include "eventlog/report/dialogs/ui/door_monitor_dialog.h"

#include "eventlog/report/dialogs/ui/report_dialog_labels.h"
#include "resources/string_table.h"
#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

constexpr int IDD = 1697;
constexpr int IDC_TITLE = 1706;
constexpr int IDC_LEFT_TITLE = 1707;
constexpr int IDC_RIGHT_TITLE = 1708;
// Space between a group box's frame and the controls inside it, so no control sits on
// the frame line.
constexpr int kBoxPadding = 6;

// The control ids of entry and exit combos 1 to 20.
std::array<int, kMonitoredDoors> ComboIds(int first, int secondRun, int thirdRun) {
  std::array<int, kMonitoredDoors> ids{};
  ids[0] = first;
  // Each side's ids come in three runs: combo 1 alone, combos 2 to 8, and combos 9 to 20. For the
  // entry side these are 1709, 1711 to 1717 and 1725 to 1736.
  for (int n = 1; n < 8; ++n) ids[size_t(n)] = secondRun + n - 1;
  for (int n = 8; n < kMonitoredDoors; ++n) ids[size_t(n)] = thirdRun + n - 8;
  return ids;
}

}  // namespace

// The profile is kept by reference and must outlive the dialog. The function doorName is used only
// while the door list is being built and is not kept.
CDlgDoorMonitor::CDlgDoorMonitor(wxWindow* parent, Profile& profile,
                                 const std::function<wxString(uint8_t area, uint8_t door)>& doorName,
                                 bool allAreas)
    : wxDialog(parent, IDD, LoadResString(IDS_DOORMONITOR_CAPTION)), m_profile(profile), m_doors(NamedDoors(doorName, allAreas)) {
  const DoorMonitorSettings s = LoadDoorMonitorSettings(profile);
  m_title = new wxTextCtrl(this, IDC_TITLE, s.TitleString, wxDefaultPosition, wxSize(300, -1));

  wxArrayString items;
  // This entry takes item 0, so the door at index i of m_doors is item i + 1, the shift that
  // DoorChoiceItem and DoorChoiceValue count on.
  items.Add("none");
  for (const DoorChoice& door : m_doors) items.Add(door.name);
  const auto leftIds = ComboIds(1709, 1711, 1725);
  // The exit runs fit between and after the entry ones: 1710, 1718 to 1724 and 1737 to 1748. No id
  // is used twice.
  const auto rightIds = ComboIds(1710, 1718, 1737);
  auto* left = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
  auto* right = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_DOORMONITOR_READERS));
  m_leftTitle = new wxTextCtrl(left->GetStaticBox(), IDC_LEFT_TITLE, s.LeftDoorString);
  m_rightTitle = new wxTextCtrl(right->GetStaticBox(), IDC_RIGHT_TITLE, s.RightDoorString);
  left->Add(m_leftTitle, 0, wxEXPAND | wxALL, kBoxPadding);
  right->Add(m_rightTitle, 0, wxEXPAND | wxALL, kBoxPadding);
  auto* leftGrid = new wxGridSizer(2, 4, 4);
  auto* rightGrid = new wxGridSizer(2, 4, 4);
  // Both sides are filled in the same pass, so combo n of either side stands for element n of its
  // settings array.
  for (size_t n = 0; n < kMonitoredDoors; ++n) {
    m_left[n] = new wxChoice(left->GetStaticBox(), leftIds[n], wxDefaultPosition, wxDefaultSize, items);
    // The selection is looked up in the same m_doors that supplied the items, so the returned item
    // fits the list.
    m_left[n]->SetSelection(DoorChoiceItem(m_doors, s.LeftDoorMonitor[n]));
    m_right[n] = new wxChoice(right->GetStaticBox(), rightIds[n], wxDefaultPosition, wxDefaultSize, items);
    m_right[n]->SetSelection(DoorChoiceItem(m_doors, s.RightDoorMonitor[n]));
    leftGrid->Add(m_left[n], 0, wxEXPAND);
    rightGrid->Add(m_right[n], 0, wxEXPAND);
  }
  left->Add(leftGrid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  right->Add(rightGrid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  auto* doors = new wxBoxSizer(wxHORIZONTAL);
  doors->Add(left, 1, wxEXPAND | wxRIGHT, 8);
  doors->Add(right, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_title, 0, wxEXPAND | wxALL, 8);
  top->Add(doors, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(NewOkCancelButtons(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // Binding OK here replaces the default closing, because the handler does not skip the event.
  Bind(wxEVT_BUTTON, &CDlgDoorMonitor::OnOK, this, wxID_OK);
}

DoorMonitorSettings CDlgDoorMonitor::TakeControlValues() const {
  DoorMonitorSettings s;
  s.TitleString = m_title->GetValue();
  s.LeftDoorString = m_leftTitle->GetValue();
  s.RightDoorString = m_rightTitle->GetValue();
  for (size_t n = 0; n < kMonitoredDoors; ++n) {
    // The items are turned back through the unchanged m_doors. Adding to or reordering that list
    // after the combos are filled would store the wrong doors.
    s.LeftDoorMonitor[n] = DoorChoiceValue(m_doors, m_left[n]->GetSelection());
    s.RightDoorMonitor[n] = DoorChoiceValue(m_doors, m_right[n]->GetSelection());
  }
  return s;
}

void CDlgDoorMonitor::OnOK(wxCommandEvent&) {
  // There is no input to refuse here, so a failed write is the one case that keeps the dialog
  // open. The choices remain in the controls for another try.
  if (!SaveDoorMonitorSettings(m_profile, TakeControlValues())) {
    AfxMessageBox("The in/out door report's set-up could not be written to the settings.", MB_ICONERROR);
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vigil
