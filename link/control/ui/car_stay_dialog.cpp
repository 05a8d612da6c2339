/*
 * Shows the occupied slots of one car-park controller and edits its allowed stay and stay control.
 * The constructor builds the controls, loads the settings from the profile and ends with a first
 * read, so the list is filled before the dialog appears. Choosing another area or node repeats
 * that read through ReadAndShow. m_settings holds the values last loaded, read or saved, and
 * OnExit compares the controls with it to decide whether anything must be written. The gate button
 * and the exit button end the dialog with different result codes.
 */
#include "link/control/ui/car_stay_dialog.h"

#include "link/control/ui/car_stay_labels.h"
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wxcrt.h>

#include "link/area_node_table.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t IDS_COLUMN_TIME = 10239, IDS_COLUMN_STATION = 10240, IDS_COLUMN_NUMBER = 10241,
                   IDS_COLUMN_NAME = 10244;

}  // namespace

CDlg_CarStay::CDlg_CarStay(wxWindow* parent, CJsonClient& link, Profile& profile,
                           std::function<wxString(int)> userName, std::optional<CarStayEvent> event)
    : wxDialog(parent, IDD, LoadResString(IDS_CARSTAY_PARKING)),
      m_control(link),
      m_profile(profile),
      m_userName(std::move(userName)),
      m_settings(ReadParkingProfile(profile)) {
  // Without an event m_target keeps its defaults. This must come before the choices are filled,
  // because their selection is taken from it.
  if (event) m_target = event->target;

  m_area = new wxChoice(this, IDC_AREA);
  for (int a = 0; a < kAreaCount; ++a) m_area->Append(wxString::Format("Area%02d", a));
  m_node = new wxChoice(this, IDC_NODE);
  // Nodes count from 1 but list positions from 0: node 5 sits at position 4. OnChooseController
  // adds the 1 back.
  for (int n = 1; n <= 254; ++n) m_node->Append(wxString::Format("%03d", n));
  m_area->SetSelection(m_target.area);
  m_node->SetSelection(m_target.node - 1);
  // An event names its controller; only the menu's opening lets the operator choose.
  m_area->Enable(!event);
  m_node->Enable(!event);

  auto* entry = new wxTextCtrl(this, IDC_ENTRY, event ? event->entryText : wxString(),
                               wxDefaultPosition, wxSize(200, -1), wxTE_READONLY);
  auto* stayed = new wxTextCtrl(this, IDC_STAYED,
                                event ? wxString::Format("%d", event->stayMinutes) : wxString(),
                                wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
  m_allow = new wxTextCtrl(this, IDC_ALLOW, wxString(), wxDefaultPosition, wxSize(80, -1));
  // wxRB_GROUP starts the pair, and the next radio created joins it, so the two must stay adjacent
  // for one to clear the other.
  m_enabled = new wxRadioButton(this, IDC_STAY_ENABLED, LoadResString(IDS_CARSTAY_ENABLED), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
  m_disabled = new wxRadioButton(this, IDC_STAY_DISABLED, LoadResString(IDS_CARSTAY_DISABLED));

  m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(420, 260),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  // The order of these calls fixes the column indexes that ReadAndShow fills: number 0, name 1,
  // station 2, time 3.
  m_list->AppendColumn(LoadResString(IDS_COLUMN_NUMBER), wxLIST_FORMAT_CENTRE, 70);
  m_list->AppendColumn(LoadResString(IDS_COLUMN_NAME), wxLIST_FORMAT_LEFT, 150);
  m_list->AppendColumn(LoadResString(IDS_COLUMN_STATION), wxLIST_FORMAT_LEFT, 60);
  m_list->AppendColumn(LoadResString(IDS_COLUMN_TIME), wxLIST_FORMAT_LEFT, 120);

  // Opening the gate answers a particular car's event, so the button is dead when the dialog comes
  // from the menu.
  auto* gate = new wxButton(this, IDC_GATE, LoadResString(IDS_CARSTAY_ALLOW_PASSAGE_AND_OPEN_THE_GATE));
  gate->Enable(event.has_value());

  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  const auto row = [&](uint32_t label, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control);
  };
  row(IDS_CARSTAY_AREA, m_area);
  row(IDS_CARSTAY_NODE, m_node);
  row(IDS_CARSTAY_ENTRY, entry);
  row(IDS_CARSTAY_STAYED, stayed);
  row(IDS_CARSTAY_ALLOWED, m_allow);
  auto* radios = new wxBoxSizer(wxHORIZONTAL);
  radios->Add(m_enabled, 0, wxRIGHT, 8);
  radios->Add(m_disabled);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARSTAY_STAY_CONTROL)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(radios);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(gate, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, IDC_EXIT, LoadResString(IDS_CARSTAY_EXIT)));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 12);
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  CentreOnScreen();
  SetEscapeId(IDC_EXIT);  // Escape leaves as the exit button does

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnGate(); }, IDC_GATE);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnExit(); }, IDC_EXIT);
  // The close box takes the same path as the exit button. The event is not skipped, so the window
  // stays open when OnExit refuses the typed value.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnExit(); });
  m_area->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChooseController(); });
  m_node->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChooseController(); });

  // Setting the selections above raises no choice event, so the first read has to be asked for
  // here.
  ReadAndShow();
}

// The list is emptied before the query, so a failed read leaves it empty rather than showing
// another controller's cars. The settings controls are refilled from m_settings either way, which
// drops an allowed stay typed but not yet saved.
void CDlg_CarStay::ReadAndShow() {
  m_list->DeleteAllItems();
  {
    // The inner block ends the busy cursor as soon as the query and the filling of the list are
    // done.
    wxBusyCursor busy;
    if (m_control.ReadParking(m_target, m_settings, m_slots)) {
      long index = 0;
      for (const ParkingRow& row : ParkingRows(m_slots, m_userName)) {
        const long item = m_list->InsertItem(index++, row.number);
        m_list->SetItem(item, 1, row.name);
        m_list->SetItem(item, 2, row.station);
        m_list->SetItem(item, 3, row.time);
      }
    }
  }
  ShowSettings();
}

void CDlg_CarStay::ShowSettings() {
  m_allow->ChangeValue(wxString::Format("%d", m_settings.allowMinutes));
  (m_settings.stayControlRadio == 0 ? m_enabled : m_disabled)->SetValue(true);
}

void CDlg_CarStay::OnChooseController() {
  m_target.area = static_cast<uint8_t>(m_area->GetSelection());
  m_target.node = static_cast<uint8_t>(m_node->GetSelection() + 1);
  ReadAndShow();
}

// Success ends the dialog at once, without the check and the saving done in OnExit. After a
// failure it stays open and the operator can press again.
void CDlg_CarStay::OnGate() {
  if (m_control.OpenGate(m_target)) EndModal(wxID_OK);
}

void CDlg_CarStay::OnExit() {
  // The allowed stay is one byte: what is no number of 0 to 255 gets the byte's message,
  // a byte outside 5 to 100 the range message.
  const auto allow = ReadTypedInteger(m_allow->GetValue(), kParkingMinAllow, kParkingMaxAllow);
  // Used only to pick the message: "abc" and "300" get the 0 to 255 text, "3" gets the 5 to 100
  // text.
  const bool isByte = ReadTypedInteger(m_allow->GetValue(), 0, 255).has_value();
  if (!allow) {
    MessageBox(isByte ? wxString::Format("Please enter an integer between %d and %d.", kParkingMinAllow,
                                         kParkingMaxAllow)
                      : wxString("Please enter an integer between 0 and 255."),
               wxString(), MB_OK | MB_ICONWARNING);
    m_allow->SetFocus();
    return;
  }
  // Built from the controls alone, then compared, so leaving without a change writes neither the
  // profile nor the controller.
  ParkingSettings shown;
  shown.allowMinutes = static_cast<int>(*allow);
  shown.stayControlRadio = m_enabled->GetValue() ? 0 : 1;
  if (!(shown == m_settings)) {
    m_settings = shown;
    WriteParkingProfile(m_profile, m_settings);
    m_control.WriteParkingSettings(m_target, m_settings);
  }
  EndModal(IDC_EXIT);
}

}  // namespace vigil
