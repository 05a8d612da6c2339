/*
 * Shows and switches the points of an I/O controller and edits the names stored for them per area
 * and node. Names go from file to m_names to the text fields through LoadNames, and back through
 * SaveNames. States go from the controller to m_states to the radios, and the radios are set from
 * m_states alone. m_nArea and m_nNode say whose names are in the fields, so a change of selection
 * must save under the old pair before moving to the new one.
 */
#include "link/control/ui/io_control_dialog.h"

#include "link/control/ui/io_control_labels.h"
#include "resources/string_table.h"
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "link/area_node_table.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

constexpr int kFirstHighPoint = 9;  // the second column of names: points 9 to 16
constexpr int kHighPoints = 8;

}  // namespace

Dlg435EDDC::Dlg435EDDC(wxWindow* parent, CJsonClient& link, const wxString& dataFolder)
    : wxDialog(parent, IDD, "I/O Controller"), m_control(link), m_dataFolder(dataFolder) {
  m_areaList = new wxChoice(this, IDC_AREA);
  for (int a = 0; a < kAreaCount; ++a) m_areaList->Append(wxString::Format("Area%02d", a));
  m_nodeList = new wxChoice(this, IDC_NODE);
  for (int n = 1; n <= 254; ++n) m_nodeList->Append(wxString::Format("%03d", n));

  // Files each field under its name entry, which is how ShowNames and CollectNames find it.
  // Entries without a field stay null there and are skipped.
  const auto nameField = [this](int entry, int id) {
    m_nameFields[entry] = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(180, -1));
    m_nameFields[entry]->SetMaxLength(kIoNameTypedChars);
    return m_nameFields[entry];
  };

  auto* head = new wxFlexGridSizer(2, wxSize(8, 6));
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_IOCTL_AREA)), 0, wxALIGN_CENTER_VERTICAL);
  head->Add(m_areaList);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_IOCTL_NODE)), 0, wxALIGN_CENTER_VERTICAL);
  head->Add(m_nodeList);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_IOCTL_CONTROLLER)), 0, wxALIGN_CENTER_VERTICAL);
  head->Add(nameField(kIoNameController, IDC_NAME_CONTROLLER));

  // Points 1 to 4 with their state radio pairs; the pairs of the outputs switch them.
  // Each pair's group starts with a radio that is never shown: it is the one checked
  // while the state is not read, so neither On nor Off shows checked.
  const auto unknownState = [this] {
    // Must be created just before its On and Off radios: wxRB_GROUP opens a group, and the radios
    // that follow join it.
    auto* unknown = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    unknown->Hide();
    return unknown;
  };
  auto* points = new wxFlexGridSizer(4, wxSize(8, 4));
  for (int n = 0; n < kIoPoints; ++n) {
    points->Add(new wxStaticText(this, wxID_ANY, wxString::Format(LoadResString(IDS_IOCTL_DI_N), n + 1)), 0,
                wxALIGN_CENTER_VERTICAL);
    points->Add(nameField(kIoNameFirstInput + n, IDC_NAME_DI1 + n));
    m_inputUnknown[n] = unknownState();
    // Ids run in pairs, On then Off: for n = 2 they are IDC_DI1_ON + 4 and IDC_DI1_ON + 5.
    m_inputOn[n] = new wxRadioButton(this, IDC_DI1_ON + 2 * n, LoadResString(IDS_IOCTL_ON));
    m_inputOff[n] = new wxRadioButton(this, IDC_DI1_ON + 2 * n + 1, LoadResString(IDS_IOCTL_OFF));
    points->Add(m_inputOn[n]);
    points->Add(m_inputOff[n]);
  }
  for (int n = 0; n < kIoPoints; ++n) {
    points->Add(new wxStaticText(this, wxID_ANY, wxString::Format(LoadResString(IDS_IOCTL_DO_N), n + 1)), 0,
                wxALIGN_CENTER_VERTICAL);
    points->Add(nameField(kIoNameFirstOutput + n, IDC_NAME_DO1 + n));
    m_outputUnknown[n] = unknownState();
    m_outputOn[n] = new wxRadioButton(this, IDC_DO1_ON + 2 * n, LoadResString(IDS_IOCTL_ON));
    m_outputOff[n] = new wxRadioButton(this, IDC_DO1_ON + 2 * n + 1, LoadResString(IDS_IOCTL_OFF));
    points->Add(m_outputOn[n]);
    points->Add(m_outputOff[n]);
    // Only a click by the operator raises this event. SetValue in ShowStates does not, so
    // refreshing the radios never sends a command.
    m_outputOn[n]->Bind(wxEVT_RADIOBUTTON, [this, n](wxCommandEvent&) { OnOutputButton(n, 1); });
    m_outputOff[n]->Bind(wxEVT_RADIOBUTTON, [this, n](wxCommandEvent&) { OnOutputButton(n, 0); });
  }
  // The inputs' radios only show states.
  for (int n = 0; n < kIoPoints; ++n) {
    m_inputOn[n]->Disable();
    m_inputOff[n]->Disable();
  }

  auto* high = new wxFlexGridSizer(4, wxSize(8, 4));
  // These points have names only, no state radios. For k = 0 the label says 9 and the entry is the
  // first one plus 8, since entries count from 0.
  for (int k = 0; k < kHighPoints; ++k) {
    high->Add(new wxStaticText(this, wxID_ANY, wxString::Format(LoadResString(IDS_IOCTL_DI_N), kFirstHighPoint + k)), 0,
              wxALIGN_CENTER_VERTICAL);
    high->Add(nameField(kIoNameFirstInput + kFirstHighPoint - 1 + k, IDC_NAME_DI9 + k));
    high->Add(new wxStaticText(this, wxID_ANY, wxString::Format(LoadResString(IDS_IOCTL_DO_N), kFirstHighPoint + k)), 0,
              wxALIGN_CENTER_VERTICAL);
    high->Add(nameField(kIoNameFirstOutput + kFirstHighPoint - 1 + k, IDC_NAME_DO9 + k));
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, IDC_READ, LoadResString(IDS_IOCTL_READ)), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, IDC_SAVE, LoadResString(IDS_IOCTL_SAVE)), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, IDC_EXIT, LoadResString(IDS_IOCTL_EXIT)));
  SetEscapeId(IDC_EXIT);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(head, 0, wxALL, 12);
  top->Add(points, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(high, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  CentreOnScreen();

  m_areaList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnArea(); });
  m_nodeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNode(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ReadIoStatus(); }, IDC_READ);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { SaveNames(m_nNode); }, IDC_SAVE);
  // Exit closes without saving the names; they are written by the save button, by Enter, or by a
  // change of area or node.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_EXIT); }, IDC_EXIT);
  // Enter saves the names as the save button does, and the window stays open; on a
  // focused button Enter is that button's click.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !dynamic_cast<wxButton*>(wxWindow::FindFocus()))
      SaveNames(m_nNode);
    else
      event.Skip();
  });

  // Selecting from code raises no choice event, so the members are set and the names loaded by
  // hand. The controller is not queried here; states arrive with the read button or after an
  // output is switched.
  m_areaList->SetSelection(0);
  m_nodeList->SetSelection(0);
  m_nArea = 0;
  m_nNode = 1;
  LoadNames(m_nNode);
  ShowStates();
}

int Dlg435EDDC::SendOutput(int index, int value) {
  return m_control.SendOutput(static_cast<uint8_t>(m_nArea), static_cast<uint8_t>(m_nNode), index,
                              value);
}

// A failed read leaves the radios as they were.
void Dlg435EDDC::ReadIoStatus() {
  if (m_control.ReadIoStatus(static_cast<uint8_t>(m_nArea), static_cast<uint8_t>(m_nNode),
                             m_states))
    ShowStates();
}

// The click has already moved the radio, so the states are read again after a successful command.
// If the command or that read fails, the closing ShowStates puts back the last known state.
void Dlg435EDDC::OnOutputButton(int index, int value) {
  if (SendOutput(index, value)) {
    MessageBeep();
    ReadIoStatus();
  }
  // The radios show what was last read, not the button the operator pressed.
  ShowStates();
}

void Dlg435EDDC::ShowStates() {
  // Checking one button of a group clears the others; a state not read yet checks the
  // hidden one, so neither On nor Off shows checked.
  const auto show = [](wxRadioButton* unknown, wxRadioButton* on, wxRadioButton* off, int state) {
    (state == 0 ? on : state == 1 ? off : unknown)->SetValue(true);
  };
  // A state of 0 checks On, 1 checks Off, and any other value checks the hidden radio.
  for (int n = 0; n < kIoPoints; ++n) {
    show(m_inputUnknown[n], m_inputOn[n], m_inputOff[n], m_states.inputs[n]);
    show(m_outputUnknown[n], m_outputOn[n], m_outputOff[n], m_states.outputs[n]);
  }
}

// The fields are refilled even after a failed load, so they show what m_names holds at that point.
void Dlg435EDDC::LoadNames(int node) {
  wxString error;
  if (!LoadIoNames(m_dataFolder, m_nArea, node, m_names, error))
    MessageBox(error, wxString(), MB_OK | MB_ICONERROR);
  ShowNames();
}

// The fields are copied into m_names first, because typing changes only the controls.
void Dlg435EDDC::SaveNames(int node) {
  CollectNames();
  wxString error;
  if (!SaveIoNames(m_dataFolder, m_nArea, node, m_names, error))
    MessageBox(error, wxString(), MB_OK | MB_ICONERROR);
}

void Dlg435EDDC::ShowNames() {
  for (int e = 0; e < kIoNameEntries; ++e) {
    // ChangeValue sets the text without raising a text event.
    if (m_nameFields[e]) m_nameFields[e]->ChangeValue(FromU16(IoName(m_names, e)));
  }
}

// Overwrites only the entries that have a field; the others go back to the file as m_names holds
// them.
void Dlg435EDDC::CollectNames() {
  for (int e = 0; e < kIoNameEntries; ++e) {
    if (m_nameFields[e]) SetIoName(m_names, e, ToU16(m_nameFields[e]->GetValue()));
  }
}

void Dlg435EDDC::OnNode() {
  // m_nNode still names the node being left, so its edits are saved under the right number. List
  // position 4 then becomes node 5.
  SaveNames(m_nNode);
  m_nNode = m_nodeList->GetSelection() + 1;
  LoadNames(m_nNode);
}

// Same order as OnNode: save under the old area, then switch. The node number is kept, so the
// names loaded are those of the same node in the new area.
void Dlg435EDDC::OnArea() {
  SaveNames(m_nNode);
  m_nArea = m_areaList->GetSelection();
  LoadNames(m_nNode);
}

}  // namespace vigil
