/*
 * Builds the window and lets its choices and buttons drive the talk with the controller. A node
 * choice runs ReadNodeInfo, which sets up the zone list and counts and then calls ReadBlock; that
 * reads both maps for the block into m_maps, sets the boxes from them and lists the users inside.
 * OnWrite goes the other way, from the boxes through m_maps to the controller. m_mapsLoaded links
 * the two: it is set after a successful read, and OnWrite does nothing without it.
 */
#include "access/antipassback/ui/card_anti_dialog.h"

#include "access/antipassback/ui/card_anti_labels.h"
#include "datastore/user_record_reader.h"
#include "link/link_wait.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"
#include "widgets/keep_drawn.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valnum.h>

#include <algorithm>

namespace vigil {

namespace {

constexpr uint8_t kFamilyParking = 13;
constexpr uint8_t kFamilyDoorPanel = 22;
constexpr int kMaxCardsInside = 49999;
constexpr int kBoxColumns = 10;
constexpr uint32_t IDS_NODE_COLUMN = 10240;
constexpr uint32_t IDS_NUMBER_COLUMN = 10241;
constexpr uint32_t IDS_NAME_COLUMN = 10244;

// Without the second flag a click could not reach the third state, and the operator could not set
// a user back to initial.
wxCheckBox* StateBox(wxWindow* parent, int id, const wxString& label) {
  return new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize,
                        wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
}

// Must stay the exact inverse of StateOfBox: OnWrite turns all boxes back into states, and a
// mismatch would send users nobody clicked.
wxCheckBoxState BoxState(PassbackState state) {
  switch (state) {
    case PassbackState::kInside: return wxCHK_CHECKED;
    case PassbackState::kOutside: return wxCHK_UNCHECKED;
    case PassbackState::kInitial: break;
  }
  return wxCHK_UNDETERMINED;
}

PassbackState StateOfBox(const wxCheckBox& box) {
  switch (box.Get3StateValue()) {
    case wxCHK_CHECKED: return PassbackState::kInside;
    case wxCHK_UNCHECKED: return PassbackState::kOutside;
    case wxCHK_UNDETERMINED: break;
  }
  return PassbackState::kInitial;
}

}  // namespace

CCardAnti::CCardAnti(AccessToolContext context, PassbackController::Pause pause)
    : wxDialog(nullptr, IDD, LoadResString(IDS_CARDANTI_CAPTION), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_context(std::move(context)), m_pause(std::move(pause)) {
  // The pauses between the map reads keep the windows drawn.
  if (!m_pause) m_pause = &LinkPause;
  m_areaList = new wxChoice(this, IDC_AREA);
  const AreaNames areaNames = AskAreaNames(m_context.areaNames);
  for (int a = 0; a < int(areaNames.size()); ++a)
    m_areaList->Append(wxString::Format("%02d:%s", a, areaNames[size_t(a)]));
  m_nodeList = new wxChoice(this, IDC_NODE);
  // Node numbers start at 1, so the node is the selection index plus one.
  for (int n = 1; n <= kNodes; ++n) m_nodeList->Append(wxString::Format("%03d", n));
  m_blockList = new wxChoice(this, IDC_BLOCK);
  // This gives 300 blocks, from 0000-0049 to 14950-14999; the width of four is only a minimum.
  for (int b = 0; b < kPassbackBlocks; ++b) {
    const int first = FirstUserOfBlock(b);
    m_blockList->Append(wxString::Format("%04d-%04d", first, first + kPassbackBlockUsers - 1));
  }
  m_zoneList = new wxChoice(this, IDC_ZONE);
  // Zone 16 comes first so that the list position equals the zone index the commands carry: 0 for
  // zone 16, 1 to 15 for the others.
  m_zoneList->Append("16");
  for (int z = 1; z < kPassbackZones; ++z) m_zoneList->Append(wxString::Format("%02d", z));
  // The control clones the validator, so a local one will do, but the clone still works on
  // m_cardsInside. Showing the dialog transfers that member into the edit, so it must be kept
  // equal to the text set elsewhere.
  wxIntegerValidator<int> cardsValidator(&m_cardsInside);
  cardsValidator.SetRange(0, kMaxCardsInside);
  m_cardsInsideEdit = new wxTextCtrl(this, IDC_CARDS_INSIDE, "0", wxDefaultPosition, wxSize(70, -1), 0,
                                     cardsValidator);
  m_freeSpaces = new wxStaticText(this, IDC_FREE_SPACES, wxString::Format("%4d", 0));

  auto* choices = new wxFlexGridSizer(2, wxSize(8, 6));
  const auto labelled = [&](wxWindow* label, wxWindow* control) {
    choices->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(control, 0, wxEXPAND);
  };
  labelled(new wxStaticText(this, IDC_MODEL, "687"), m_areaList);
  labelled(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDANTI_NODE)), m_nodeList);
  labelled(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDANTI_BLOCK)), m_blockList);
  labelled(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDANTI_ZONE)), m_zoneList);
  labelled(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDANTI_CARDS_INSIDE)), m_cardsInsideEdit);
  labelled(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDANTI_FREE_SPACES)), m_freeSpaces);

  auto* boxes = new wxGridSizer(kBoxColumns, wxSize(6, 4));
  for (int i = 0; i < kPassbackBlockUsers; ++i) {
    m_userBoxes[size_t(i)] = StateBox(this, IDC_FIRST_USER_CHECK + i, wxString::Format("%04d", i));
    boxes->Add(m_userBoxes[size_t(i)]);
  }
  m_noMap = new wxStaticText(this, IDC_NO_MAP, LoadResString(IDS_CHOOSE_CONTROLLER));
  auto* legend = new wxBoxSizer(wxHORIZONTAL);
  const std::pair<int, uint32_t> legendBoxes[] = {
      {IDC_LEGEND_INSIDE, IDS_CARDANTI_INSIDE}, {IDC_LEGEND_OUTSIDE, IDS_CARDANTI_OUTSIDE}, {IDC_LEGEND_INITIAL, IDS_CARDANTI_INITIAL}};
  // Paired by position with legendBoxes, so both lists must keep the same order.
  const wxCheckBoxState legendStates[] = {wxCHK_CHECKED, wxCHK_UNCHECKED, wxCHK_UNDETERMINED};
  for (size_t k = 0; k < 3; ++k) {
    wxCheckBox* box = StateBox(this, legendBoxes[k].first, LoadResString(legendBoxes[k].second));
    box->Set3StateValue(legendStates[k]);
    // The legend only shows the three states; a click does not change it.
    box->Bind(wxEVT_CHECKBOX, [box, state = legendStates[k]](wxCommandEvent&) { box->Set3StateValue(state); });
    legend->Add(box, 0, wxRIGHT, 16);
  }

  m_insideList = new wxListCtrl(this, IDC_INSIDE_LIST, wxDefaultPosition, wxSize(300, 200),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
  m_insideList->AppendColumn(LoadResString(IDS_NODE_COLUMN), wxLIST_FORMAT_CENTRE, 80);
  m_insideList->AppendColumn(LoadResString(IDS_NUMBER_COLUMN), wxLIST_FORMAT_LEFT, 60);
  m_insideList->AppendColumn(LoadResString(IDS_NAME_COLUMN), wxLIST_FORMAT_LEFT, 150);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  struct ButtonSpec {
    int id;
    uint32_t caption;  // string id
    int icon;
  };
  // The exit button uses wxID_CANCEL, which wxDialog handles itself, so it has no Bind below.
  const ButtonSpec specs[] = {{IDC_READ, IDS_CARDANTI_READ, 1068},
                              {IDC_WRITE, IDS_CARDANTI_WRITE, 1067},
                              {IDC_RESET, IDS_CARDANTI_RESET, 1069},
                              {wxID_CANCEL, IDS_CARDANTI_EXIT, 1050}};
  for (const ButtonSpec& spec : specs) {
    auto* button = new widgets::COXBitmapButton(this, spec.id, LoadResString(spec.caption));
    button->SetIconImage(spec.icon);
    button->SizeToContent();
    button->SetMinSize(wxSize(120, button->GetSize().y));
    buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    // Writing and resetting change the controller: they need the operator's right.
    if (!m_context.canWrite() && (spec.id == IDC_WRITE || spec.id == IDC_RESET)) button->Disable();
  }

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(choices, 0, wxBOTTOM, 8);
  left->Add(m_noMap, 0, wxBOTTOM, 4);
  left->Add(boxes, 0, wxBOTTOM, 8);
  left->Add(legend, 0);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(m_insideList, 1, wxEXPAND | wxBOTTOM, 8);
  right->Add(buttons, 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 0, wxALL, 8);
  body->Add(right, 1, wxEXPAND | wxALL, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  // Fitted while all user boxes are still shown, so the window has room for them from the start.
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);

  Bind(wxEVT_BUTTON, &CCardAnti::OnRead, this, IDC_READ);
  Bind(wxEVT_BUTTON, &CCardAnti::OnWrite, this, IDC_WRITE);
  Bind(wxEVT_BUTTON, &CCardAnti::OnReset, this, IDC_RESET);
  Bind(wxEVT_CHOICE, &CCardAnti::OnSelectArea, this, IDC_AREA);
  Bind(wxEVT_CHOICE, &CCardAnti::OnSelectNode, this, IDC_NODE);
  Bind(wxEVT_CHOICE, &CCardAnti::OnSelectBlock, this, IDC_BLOCK);
  Bind(wxEVT_CHOICE, &CCardAnti::OnSelectZone, this, IDC_ZONE);

  // Setting a selection from code raises no choice event, so the first read is started by hand at
  // the end.
  m_areaList->SetSelection(0);
  m_nodeList->SetSelection(0);
  m_blockList->SetSelection(0);
  m_zoneList->SetSelection(m_zoneIndex);
  ShowUserBoxes(false);
  Centre();
  ReadNodeInfo();
}

// Without a lookup the family is 0, which is not served, so no command goes out.
uint8_t CCardAnti::Family() const {
  return m_context.controllerFamily ? m_context.controllerFamily(m_area, m_node) : 0;
}

// Built anew for each operation, so it holds the area, node and family of that moment. The link
// must not be null.
PassbackController CCardAnti::Controller() const {
  return PassbackController(*m_context.link, {uint8_t(m_area), uint8_t(m_node), Family()}, m_pause);
}

void CCardAnti::CommunicationFailed() const { AfxMessageBox(LoadResString(IDS_COMM_ERROR), MB_OK | MB_ICONERROR); }

void CCardAnti::ReadNodeInfo() {
  // The talk with the controller holds the window's thread: the windows stay drawn and
  // take no input until it ends.
  widgets::BusyScope busy;
  // Cleared before anything can fail: each early return below leaves it false, and OnWrite then
  // sends nothing.
  m_mapsLoaded = false;
  m_node = m_nodeList->GetSelection() + 1;
  PassbackController controller = Controller();
  const uint8_t family = Family();
  if (family == kFamilyParking) {
    if (controller.ReadNodeInfo(m_info) != NodeInfoResult::kRead) {
      CommunicationFailed();
      return;
    }
    // The zone list follows the node's mode as soon as the mode is known, also when the
    // counts then fail: the next read asks for the zone the list shows.
    const bool zoned = m_info.mode == kPassbackParkingMode;
    if (!zoned) m_zoneIndex = 0;
    m_zoneList->SetSelection(m_zoneIndex);
    m_zoneList->Enable(zoned);
    if (!controller.ReadParkingCounts(m_info.mode, m_counts)) {
      CommunicationFailed();
      return;
    }
    m_cardsInsideEdit->Enable();
    if (zoned) {
      ShowZoneCounts();
    } else {
      m_cardsInside = m_counts.cardsInside;
      m_cardsInsideEdit->ChangeValue(wxString::Format("%d", m_counts.cardsInside));
      m_freeSpaces->SetLabel(wxString::Format("%4d", m_counts.freeSpaces));
    }
  } else if (family == kFamilyDoorPanel) {
    switch (controller.ReadNodeInfo(m_info)) {
      case NodeInfoResult::kRead: break;
      case NodeInfoResult::kOldFirmware:
        AfxMessageBox("Update F/W to Version 3.7 build 161027 or later, Please !", MB_OK | MB_ICONWARNING);
        return;
      default:
        CommunicationFailed();
        return;
    }
    // This family gets no zone choice or counts here; with index 0 FillInsideList takes the door
    // from the last table entry.
    m_zoneIndex = 0;
    m_zoneList->SetSelection(0);
    m_zoneList->Disable();
    m_cardsInsideEdit->Disable();
    m_cardsInside = 0;
    m_cardsInsideEdit->ChangeValue("0");
    m_freeSpaces->SetLabel(wxString::Format("%4d", 0));
  }
  // A family other than the two also arrives here; ReadUsers then sends nothing and reports
  // success, so the boxes show the copy as it stands.
  ReadBlock();
}

void CCardAnti::ReadBlock() {
  widgets::BusyScope busy;
  const int first = FirstUserOfBlock(m_block);
  const int last = first + kPassbackBlockUsers - 1;
  ReadStateRange(first, last);
  ShowBlock();
  FillInsideList(first, last);
}

void CCardAnti::ReadStateRange(int first, int last) {
  m_mapsLoaded = false;
  wxBusyCursor wait;
  if (!Controller().ReadUsers(first, last, uint8_t(m_zoneIndex), m_maps)) {
    CommunicationFailed();
    // A failed read may have replaced part of the copy, so the boxes are hidden and m_mapsLoaded
    // stays false.
    ShowUserBoxes(false);
    return;
  }
  ShowUserBoxes(true);
  m_mapsLoaded = true;
}

void CCardAnti::ShowUserBoxes(bool show) {
  for (wxCheckBox* box : m_userBoxes) box->Show(show);
  m_noMap->Show(!show);
  // GrowToContent returns early when the window is large enough, so Layout has to be called in
  // either case.
  GrowToContent();
  Layout();
}

void CCardAnti::GrowToContent() {
  // Shown boxes can ask for more room than they did when the window was sized: the
  // window grows to hold them (so the list beside them keeps its width) and stays on
  // the screen.
  const wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
  const wxSize now = GetSize();
  if (needed.x <= now.x && needed.y <= now.y) return;
  SetMinSize(needed);
  // Each side takes the larger value and never shrinks: a 600 by 500 window that needs 640 by 480
  // becomes 640 by 500.
  wxRect rect(GetPosition(), wxSize(std::max(needed.x, now.x), std::max(needed.y, now.y)));
  const int display = wxDisplay::GetFromWindow(this);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
  // GetRight is the last pixel inside, hence the + 1: with an area of 0 to 1919 and a width of 640
  // the left edge moves to 1280. The outer max keeps the left edge on the screen when the window
  // is wider than the area.
  if (rect.GetRight() > area.GetRight()) rect.x = std::max(area.x, area.GetRight() - rect.width + 1);
  if (rect.GetBottom() > area.GetBottom()) rect.y = std::max(area.y, area.GetBottom() - rect.height + 1);
  SetSize(rect);
}

// Clicks not yet written live only in the boxes, so showing the block again replaces them with the
// states of the copy.
void CCardAnti::ShowBlock() {
  const int first = FirstUserOfBlock(m_block);
  for (int i = 0; i < kPassbackBlockUsers; ++i) {
    wxCheckBox* box = m_userBoxes[size_t(i)];
    box->SetLabel(wxString::Format("%04d", first + i));
    box->Set3StateValue(BoxState(m_maps.State(first + i)));
  }
  // A block above user 9999 has five digits: the boxes are laid out again for them.
  GrowToContent();
  Layout();
}

void CCardAnti::FillInsideList(int first, int last) {
  m_insideList->DeleteAllItems();
  bool anyInside = false;
  // Looks for one user inside first, so a block with nobody inside costs no door or record lookup.
  for (int user = first; user <= last && !anyInside; ++user) anyInside = m_maps.State(user) == PassbackState::kInside;
  if (!anyInside) return;
  // Zone index 0 stands for zone 16, the last entry of the zone door table.
  const uint8_t door = m_info.zoneDoors[size_t(m_zoneIndex == 0 ? kPassbackZones - 1 : m_zoneIndex - 1)];
  const wxString doorName =
      LoadU16Field(m_context.store->GetDoorName(uint8_t(m_area), door), CClientRecordStore::kDoorNameChars);
  // Rows are appended, so the list follows the order of the calls, and they share one door name
  // because the block is shown for a single zone.
  const auto addRow = [&](int user, const wxString& name) {
    const long row = m_insideList->InsertItem(m_insideList->GetItemCount(), doorName);
    m_insideList->SetItem(row, 1, wxString::Format("%04d", user));
    m_insideList->SetItem(row, 2, name);
  };
  // The block's users are read as one range (one query in SQL mode). The users inside
  // that the read did not reach are listed without their names: those at or above the
  // user capacity (the reader stops there), and, should the read fail, the rest.
  UserRecordReader reader(*m_context.store, *m_context.conn, first, last);
  // Starts just before the range, so a read that yields nothing leaves the whole block to the
  // second loop. If the reader stops after user 119 of block 2, that loop lists the users inside
  // from 120 to 149.
  int reached = first - 1;
  int user = 0;
  UserRecord rec{};
  while (reader.Next(user, rec)) {
    reached = user;
    if (m_maps.State(user) == PassbackState::kInside) addRow(user, LoadU16Field(rec.name));
  }
  for (user = reached + 1; user <= last; ++user) {
    if (m_maps.State(user) == PassbackState::kInside) addRow(user, wxString());
  }
  if (reader.Failed()) AfxMessageBox(reader.ErrorText(), MB_OK | MB_ICONERROR);
}

// Takes the counts from the last ReadParkingCounts and asks the controller nothing; the arrays use
// the same index as the zone list, 0 for zone 16.
void CCardAnti::ShowZoneCounts() {
  m_cardsInside = m_counts.zoneCardsInside[size_t(m_zoneIndex)];
  m_cardsInsideEdit->ChangeValue(wxString::Format("%d", m_cardsInside));
  m_freeSpaces->SetLabel(wxString::Format("%4d", m_counts.zoneFreeSpaces[size_t(m_zoneIndex)]));
}

// Rereads the maps only: mode, zone doors and counts stay as ReadNodeInfo left them.
void CCardAnti::OnRead(wxCommandEvent&) { ReadBlock(); }

void CCardAnti::OnWrite(wxCommandEvent&) {
  // Without a successful read the boxes do not show the controller's states, and writing them
  // could change users by mistake.
  if (!m_mapsLoaded) return;
  std::vector<PassbackState> wanted;
  for (const wxCheckBox* box : m_userBoxes) wanted.push_back(StateOfBox(*box));
  widgets::BusyScope busy;
  // Each failed send is told before the next user is sent.
  Controller().WriteUsers(FirstUserOfBlock(m_block), wanted, uint8_t(m_zoneIndex), m_maps,
                          [this](int) { CommunicationFailed(); });
  ShowBlock();
}

void CCardAnti::OnReset(wxCommandEvent&) {
  widgets::BusyScope busy;
  const int first = FirstUserOfBlock(m_block);
  // Family 13 resets its whole map here, not just the block. Reset leaves m_maps alone, so
  // ReadBlock follows, also after a failure, to fetch what the controller holds.
  if (!Controller().Reset(first, first + kPassbackBlockUsers - 1)) CommunicationFailed();
  ReadBlock();
}

void CCardAnti::OnSelectArea(wxCommandEvent&) { m_area = m_areaList->GetSelection(); }

void CCardAnti::OnSelectNode(wxCommandEvent&) { ReadNodeInfo(); }

void CCardAnti::OnSelectBlock(wxCommandEvent&) {
  m_block = m_blockList->GetSelection();
  ReadBlock();
}

void CCardAnti::OnSelectZone(wxCommandEvent&) {
  // Set before ReadBlock, since both the read command and the door name depend on it.
  m_zoneIndex = m_zoneList->GetSelection();
  ReadBlock();
  ShowZoneCounts();
}

}  // namespace vigil
