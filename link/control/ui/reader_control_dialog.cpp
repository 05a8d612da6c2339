/*
 * Turns the operator's clicks into calls on one ReaderControl, then redraws the widgets from what
 * that object holds. The area list decides what the node lists show, the chosen node decides the
 * readers, and the command buttons act on the current choice. The current area, node and door
 * state live in the ReaderControl; the widgets add the list selections, the opening mode and the
 * time window. Handlers therefore pass a choice to the control first and call the Show methods
 * afterwards, as the other order would draw the old state.
 */
#include "link/control/ui/reader_control_dialog.h"

#include "link/control/ui/reader_control_labels.h"
#include "resources/string_table.h"
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "link/json_client.h"
#include "link/link_wait.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/frame/ui/maker_links.h"
#include "widgets/bitmap_button.h"
#include "widgets/keep_drawn.h"
#include "widgets/minute_picker.h"

namespace vigil {

namespace {

constexpr int kRunStepMs = 100;  // pause at each node of an open-all or close-all run

wxString AreaText(const AreaNodeTable& table, int area) {
  const char16_t* name = table.area[area].AreaName;
  // The name is a fixed field of kNameChars units that may be full and carry no terminating zero,
  // so the scan is bounded by the field as well as by the zero.
  size_t n = 0;
  while (n < static_cast<size_t>(kNameChars) && name[n]) ++n;
  // Area 3 named "Gate" becomes "03:Gate"; an area with an empty name still gives a row, "03:".
  return wxString::Format("%02d:", area) + FromU16(std::u16string_view(name, n));
}

// The beep that ends a single command: a status read short and high, arming and
// disarming 3,000 Hz, opening and closing 2,500 Hz.
void BeepAfter(ReaderOperation op) {
  switch (op) {
    case ReaderOperation::Status:
      Beep(5000, 100);
      return;
    case ReaderOperation::Arm:
    case ReaderOperation::Disarm:
      Beep(3000, 200);
      return;
    case ReaderOperation::Open:
    case ReaderOperation::Close:
      Beep(2500, 200);
      return;
  }
}

// The buttons' icons.
constexpr int kIconExit = 1050, kIconStatus = 1068, kIconArm = 1684, kIconDisarm = 1683, kIconOpen = 1074,
              kIconExecute = 1055, kIconClose = 1726;

widgets::COXBitmapButton* IconButton(wxWindow* parent, int id, uint32_t caption, int icon) {
  auto* button = new widgets::COXBitmapButton(parent, id, LoadResString(caption));
  button->SetIconImage(icon);
  button->SizeToContent();
  return button;
}

}  // namespace

CDlgRdrDDC::CDlgRdrDDC(wxWindow* parent, CJsonClient& link, AreaNodeTable& table,
                       DoorNameSource doorName, OperatorEventWriter writeEvent, bool chineseSystem)
    : wxDialog(parent, IDD, LoadResString(IDS_READERCTL_READER_STATUS_MONITOR)),
      m_link(link),
      m_table(table),
      m_control(link, table, std::move(doorName), std::move(writeEvent)) {
  m_areaList = new wxChoice(this, IDC_AREA);
  // Left editable, unlike the two range lists: text typed here is the node's new name, picked up
  // by OnNodeDropDown.
  m_nodeList = new wxComboBox(this, IDC_NODE, wxString(), wxDefaultPosition, wxSize(360, -1));
  m_readerList = new wxListBox(this, IDC_READERS, wxDefaultPosition, wxSize(360, 160));

  // wxRB_GROUP starts a group and the radio button created next joins it, so the creation order of
  // these six makes three independent pairs. A button created out of turn would clear the wrong
  // partner.
  m_doorClosed = new wxRadioButton(this, IDC_DOOR_CLOSED, LoadResString(IDS_READERCTL_CLOSED), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
  m_doorOpen = new wxRadioButton(this, IDC_DOOR_OPEN, LoadResString(IDS_READERCTL_OPEN));
  m_disarmed = new wxRadioButton(this, IDC_DISARMED, LoadResString(IDS_READERCTL_DISARMED), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  m_armed = new wxRadioButton(this, IDC_ARMED, LoadResString(IDS_READERCTL_ARMED));
  m_momentary = new wxRadioButton(this, IDC_MOMENTARY, LoadResString(IDS_READERCTL_MOMENTARY), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
  m_normallyOpen = new wxRadioButton(this, IDC_NORMALLY_OPEN, LoadResString(IDS_READERCTL_NORMALLY_OPEN));

  // The row count, the loop bound of 5 and the size of m_commandButtons have to agree.
  const struct {
    int id;
    uint32_t label;  // string id
    int icon;
  } commands[] = {{IDC_STATUS, IDS_READERCTL_STATUS, kIconStatus},
                  {IDC_ARM, IDS_READERCTL_ARM, kIconArm},
                  {IDC_DISARM, IDS_READERCTL_DISARM, kIconDisarm},
                  {IDC_OPEN, IDS_READERCTL_OPEN_DOOR, kIconOpen},
                  {IDC_CLOSE, IDS_READERCTL_CLOSE_DOOR, kIconClose}};
  auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 5; ++i) {
    m_commandButtons[i] = IconButton(this, commands[i].id, commands[i].label, commands[i].icon);
    commandRow->Add(m_commandButtons[i], 0, wxRIGHT, 6);
  }
  // These two stay out of m_commandButtons, so ShowReaders does not disable them when the chosen
  // node allows no single commands: a run over the controllers does not depend on that node.
  auto* openAll = IconButton(this, IDC_OPEN_ALL, IDS_READERCTL_OPEN_ALL_ON_LINE, kIconOpen);
  auto* closeAll = IconButton(this, IDC_CLOSE_ALL, IDS_READERCTL_CLOSE_ALL_ON_LINE, kIconClose);

  auto* timed = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_READERCTL_TIMED_OPENING));
  // Controls inside the frame take the static box as their parent. Their button events still reach
  // the dialog, because command events travel up the parents, so IDC_EXECUTE can be bound on the
  // dialog below.
  wxWindow* box = timed->GetStaticBox();
  m_from = new widgets::MinutePicker(box, IDC_TIME_FROM);
  m_to = new widgets::MinutePicker(box, IDC_TIME_TO);
  m_rangeFirst = new wxChoice(box, IDC_RANGE_FIRST, wxDefaultPosition, wxSize(360, -1));
  m_rangeLast = new wxChoice(box, IDC_RANGE_LAST, wxDefaultPosition, wxSize(360, -1));

  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_AREA)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_areaList);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_CONTROLLER)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_nodeList);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_READER)));
  grid->Add(m_readerList);

  auto* states = new wxFlexGridSizer(3, wxSize(8, 4));
  states->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_DOOR)));
  states->Add(m_doorClosed);
  states->Add(m_doorOpen);
  states->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_SECURITY)));
  states->Add(m_disarmed);
  states->Add(m_armed);
  states->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_READERCTL_OPENING)));
  states->Add(m_momentary);
  states->Add(m_normallyOpen);

  auto* allRow = new wxBoxSizer(wxHORIZONTAL);
  allRow->Add(openAll, 0, wxRIGHT, 6);
  allRow->Add(closeAll);

  auto* times = new wxBoxSizer(wxHORIZONTAL);
  times->Add(new wxStaticText(box, wxID_ANY, LoadResString(IDS_READERCTL_FROM)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  times->Add(m_from, 0, wxRIGHT, 8);
  times->Add(new wxStaticText(box, wxID_ANY, LoadResString(IDS_READERCTL_TO)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  times->Add(m_to, 0, wxRIGHT, 8);
  times->Add(IconButton(box, IDC_EXECUTE, IDS_READERCTL_EXECUTE, kIconExecute));
  auto* range = new wxFlexGridSizer(2, wxSize(8, 4));
  range->Add(new wxStaticText(box, wxID_ANY, LoadResString(IDS_READERCTL_FIRST_NODE)), 0, wxALIGN_CENTER_VERTICAL);
  range->Add(m_rangeFirst);
  range->Add(new wxStaticText(box, wxID_ANY, LoadResString(IDS_READERCTL_LAST_NODE)), 0, wxALIGN_CENTER_VERTICAL);
  range->Add(m_rangeLast);
  timed->Add(times, 0, wxALL, 4);
  timed->Add(range, 0, wxALL, 4);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 12);
  top->Add(states, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(commandRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(allRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(timed, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(IconButton(this, IDC_EXIT, IDS_READERCTL_EXIT, kIconExit), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM,
           12);
  top->Add(MakeHelpLinkRow(this, MakerManualUrl(kManual, chineseSystem),
                           LinkTo(MakerFaqUrl(kFaqCategory, chineseSystem)), EmptyLink()),
           0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  widgets::ClickOnEscape(*this, IDC_EXIT);

  // Selecting a row from code raises none of these list events, so the Show methods can set
  // selections without running the handlers again.
  m_areaList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnArea(); });
  m_nodeList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnNode(); });
  m_nodeList->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { OnNodeDropDown(); });
  m_readerList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    m_control.SelectReader(m_readerList->GetSelection());
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(ReaderOperation::Status); }, IDC_STATUS);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(ReaderOperation::Arm); }, IDC_ARM);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(ReaderOperation::Disarm); }, IDC_DISARM);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(ReaderOperation::Open); }, IDC_OPEN);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(ReaderOperation::Close); }, IDC_CLOSE);
  Bind(
      wxEVT_BUTTON, [this, openAll](wxCommandEvent&) { OnAll(ReaderOperation::Open, openAll); },
      IDC_OPEN_ALL);
  Bind(
      wxEVT_BUTTON, [this, closeAll](wxCommandEvent&) { OnAll(ReaderOperation::Close, closeAll); },
      IDC_CLOSE_ALL);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnExecute(); }, IDC_EXECUTE);
  // EndModal ends a modal loop, so the dialog has to be run with ShowModal.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_EXIT); }, IDC_EXIT);

  {
    // The block ends the wait cursor before the message box below can appear.
    wxBusyCursor busy;
    m_link.ConnectAndLoadNetwork(true);
  }
  // Filled after the reload, because the area texts come from the table it refreshes.
  FillAreaList();
  // Matches row 0, which FillAreaList has just selected; the list raises no event for that, so the
  // control is told here.
  m_control.m_nArea = 0;
  m_control.FillNodeList(0);
  ShowNodeLists();
  // The area list has no fixed width, so the fitting waits until its entries are in and can be
  // measured.
  SetSizerAndFit(top);
  CentreOnScreen();
  if (m_control.Nodes().empty()) {
    MessageBox("Without any Controller On Line Now !", wxString(), MB_OK | MB_ICONERROR);
    // With no node there are no readers to load, but the reader list and the command buttons still
    // have to take their enabled state from the control.
    ShowReaders();
    return;
  }
  m_control.LoadReaders();
  ShowReaders();
  const wxDateTime now = wxDateTime::Now();
  // Minutes since midnight: 14:35 gives 14 * 60 + 35 = 875. The largest value, 23:59, is 1439 and
  // fits the 16 bits. Both ends of the window start at the present minute.
  m_from->SetMinutes(uint16_t(now.GetHour() * 60 + now.GetMinute()));
  m_to->SetMinutes(uint16_t(now.GetHour() * 60 + now.GetMinute()));
}

// The link and the table given to the constructor are held by reference and must outlive the
// dialog, since the names go out as late as this.
CDlgRdrDDC::~CDlgRdrDDC() { m_control.SendChangedNames(); }

void CDlgRdrDDC::FillAreaList() {
  m_areaList->Clear();
  // Areas without a name get a row too, so a row's index is the area number; OnArea and OnAll rely
  // on that.
  for (int a = 0; a < kAreaCount; ++a) m_areaList->Append(AreaText(m_table, a));
  m_areaList->SetSelection(0);
}

// Fills the three lists in the order of Nodes(), so a row index in any of them is an index into
// Nodes(). Call it again whenever the control's node list changes, or the handlers would map rows
// to the wrong nodes.
void CDlgRdrDDC::ShowNodeLists() {
  m_nodeList->Clear();
  m_rangeFirst->Clear();
  m_rangeLast->Clear();
  for (const NodeListEntry& entry : m_control.Nodes()) {
    m_nodeList->Append(entry.text);
    m_rangeFirst->Append(entry.text);
    m_rangeLast->Append(entry.text);
  }
  // An empty list has no row 0 to select; its selection then stays at -1, which the handlers check
  // for.
  if (!m_control.Nodes().empty()) {
    m_nodeList->SetSelection(0);
    m_rangeFirst->SetSelection(0);
    m_rangeLast->SetSelection(0);
  }
}

// Rebuilds the reader list from the control and takes the enabled state of the list and of the
// five command buttons from the same ReaderList, so they change together.
void CDlgRdrDDC::ShowReaders() {
  const ReaderList& list = m_control.Readers();
  m_readerList->Clear();
  for (const wxString& entry : list.entries) m_readerList->Append(entry);
  if (!list.entries.empty()) m_readerList->SetSelection(0);
  m_readerList->Enable(list.listEnabled);
  for (widgets::COXBitmapButton* button : m_commandButtons) button->Enable(list.commandsEnabled);
}

// A nonzero door value shows as open and a nonzero security value as armed. The opening mode pair
// is left alone, being the operator's input for the next command.
void CDlgRdrDDC::ShowState() {
  // Checking one button of a pair clears the other.
  (m_control.m_state.door ? m_doorOpen : m_doorClosed)->SetValue(true);
  (m_control.m_state.security ? m_armed : m_disarmed)->SetValue(true);
}

// Anything but a checked "normally open" button counts as momentary.
int CDlgRdrDDC::OpenMode() const {
  return m_normallyOpen->GetValue() ? kOpenNormallyOpen : kOpenMomentary;
}

void CDlgRdrDDC::OnArea() {
  m_control.SelectArea(m_areaList->GetSelection());
  ShowNodeLists();
  ShowReaders();
}

void CDlgRdrDDC::OnNode() {
  const int index = m_nodeList->GetSelection();
  // Typed text that matches no row gives -1; the control then keeps its node.
  if (index < 0 || index >= static_cast<int>(m_control.Nodes().size())) return;
  // The row is translated through its entry, since node numbers need not be consecutive: with
  // nodes 1, 4 and 7 listed, row 1 is node 4.
  m_control.SelectNode(m_control.Nodes()[static_cast<size_t>(index)].node);
  ShowReaders();
}

// The list opened while it has no selection: the operator typed a name for the node.
// A new name replaces the node's entry in the three lists; the range lists keep the
// nodes chosen in them.
void CDlgRdrDDC::OnNodeDropDown() {
  // A selected row means nothing was typed, and node 0 means there is no node to rename.
  if (m_nodeList->GetSelection() != wxNOT_FOUND || !m_control.m_nNode) return;
  const bool renamed = m_control.RenameNode(m_nodeList->GetValue());
  for (size_t i = 0; i < m_control.Nodes().size(); ++i) {
    const NodeListEntry& entry = m_control.Nodes()[i];
    if (entry.node != m_control.m_nNode) continue;
    const int index = static_cast<int>(i);
    // The rows are replaced in place; ShowNodeLists would set both range lists back to row 0.
    if (renamed) {
      m_nodeList->SetString(index, entry.text);
      m_rangeFirst->SetString(index, entry.text);
      m_rangeLast->SetString(index, entry.text);
    }
    // Done without a rename as well: selecting the row puts the node's listed text back over what
    // was typed.
    m_nodeList->SetSelection(index);
  }
}

void CDlgRdrDDC::OnCommand(ReaderOperation op) {
  const int index = m_nodeList->GetSelection();
  // The close button keeps the node as it stands; the others take the list's selection.
  if (op != ReaderOperation::Close && index >= 0 &&
      index < static_cast<int>(m_control.Nodes().size())) {
    m_control.m_nNode = m_control.Nodes()[static_cast<size_t>(index)].node;
  }
  const bool done =
      op == ReaderOperation::Status ? m_control.StatusRead() : m_control.Command(op, OpenMode());
  if (done) BeepAfter(op);
  // Runs after a failure too, so a door or security button clicked by hand goes back to what
  // m_state holds.
  ShowState();
}

void CDlgRdrDDC::OnAll(ReaderOperation op, widgets::COXBitmapButton* button) {
  // The run uses the button as its progress display, so the caption is kept to be put back.
  const wxString caption = button->GetLabel();
  // The opening mode has no bearing on closing, so a close run passes the momentary value.
  const int mode = op == ReaderOperation::Open ? OpenMode() : kOpenMomentary;
  bool completed = false;
  {
    // The run holds the window's thread: the windows stay drawn, the button showing the
    // node at hand, and take no input until it ends.
    widgets::BusyScope busy;
    completed = m_control.RunAll(
        op, mode,
        [this, button](int area, int node) {
          ShowReaders();
          // Area 2, node 15 shows as "02:015".
          button->SetLabel(wxString::Format("%02d:%03d", area, node));
          button->Update();
          // Leaves the node readable on the button. The pauses add up: 50 nodes take 5 seconds in
          // them alone.
          LinkPause(kRunStepMs);
        },
        [this](int entry) {
          // The list shows the entry being opened or closed.
          m_readerList->SetSelection(entry);
          m_readerList->Update();
        });
  }
  button->SetLabel(caption);
  // Only a run that went through every area ends with its tone.
  if (completed) Beep(4000, 200);
  // The lists follow whatever area and node the run left in the control, whether or not it
  // completed.
  m_areaList->SetSelection(m_control.m_nArea);
  ShowNodeLists();
  // ShowNodeLists has just selected row 0, so the control's node is looked up afterwards; if it is
  // not listed, row 0 stays selected.
  for (size_t i = 0; i < m_control.Nodes().size(); ++i) {
    if (m_control.Nodes()[i].node == m_control.m_nNode) m_nodeList->SetSelection(static_cast<int>(i));
  }
  ShowReaders();
}

void CDlgRdrDDC::OnExecute() {
  const int first = m_rangeFirst->GetSelection(), last = m_rangeLast->GetSelection();
  const auto& nodes = m_control.Nodes();
  // Either list without a selection, as when the area has no nodes, ends here with nothing sent.
  if (first < 0 || last < 0 || first >= static_cast<int>(nodes.size()) ||
      last >= static_cast<int>(nodes.size())) {
    return;
  }
  // The range's frames are one piece of work: the windows are busy once, not per frame.
  widgets::BusyScope busy;
  // Rows become node numbers and the times minutes since midnight: 08:00 to 17:30 is passed as 480
  // and 1050.
  m_control.TimedOpen(nodes[static_cast<size_t>(first)].node, nodes[static_cast<size_t>(last)].node,
                      m_from->Minutes(), m_to->Minutes());
}

}  // namespace vigil
