/*
 * Edits one lift at a time: its address, name and floor labels, and the floors each user may
 * reach. The lift's record and floor table are held in memory, while the floor boxes show a single
 * user; a change of user or a save copies the boxes into the table before other values are shown.
 * Saving puts record and table into the record store, and writing to the controllers saves first
 * and then works from that store. Reading back and importing change only the copy in memory until
 * the next save. The network table is loaded once, when it is first needed.
 */
#include "access/lift/ui/user_floor_area_dialog.h"

#include "access/lift/ui/lift_labels.h"
#include "access/lift/lift_floor_transfer.h"
#include "access/lift/lift_write.h"
#include "access/lift/ui/user_range_fields.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"
#include "widgets/keep_drawn.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace vigil {

namespace {

constexpr int kFloorColumns = 4;
// The column count must divide the number of floors evenly, or the last floors would get no boxes
// while the loops over the floors still reach for them.
constexpr int kFloorsPerColumn = kLiftFloors / kFloorColumns;
constexpr size_t kMaxNameChars = 14;
constexpr uint8_t kLiftEnabled = 0x01;
constexpr uint8_t kSubNodeCode = 0xC5;
const char kFileWildcard[] = "Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv";
// Tips of the save and exit buttons.
constexpr uint32_t kSaveTip = 10310, kExitTip = 10382;

// This is the same condition under which QueryLiftParams goes by sub-node. The two have to agree,
// or the look-up would ask for a sub-node that the dialog does not let the operator choose.
bool HasSubNodeChoice(uint8_t family, uint8_t ctlCode) {
  return family <= 4 || family == 13 || ((family == 18 || family == 22) && ctlCode == kSubNodeCode);
}

}  // namespace

CDlgUserFloorArea::CDlgUserFloorArea(wxWindow* parent, UserFloorAreaContext context)
    : wxDialog(parent, IDD, LoadResString(kTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(std::move(context)),
      m_user(m_context.user) {
  // Without a loader the table counts as loaded, and EnsureNetworkLoaded never calls the missing
  // function.
  m_networkLoaded = !m_context.loadNetwork;
  BuildControls();
  // The controls must exist by now, as LoadLift fills them. The sub-node choice is not updated
  // here, so opening the dialog does not start the network load; that waits for a choice of lift,
  // area or node, or for a controller look-up.
  LoadLift(0);
  CentreOnParent();
}

void CDlgUserFloorArea::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* address = new wxBoxSizer(wxHORIZONTAL);
  const auto label = [this, address](uint32_t text) {
    address->Add(new wxStaticText(this, wxID_ANY, LoadResString(text)), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  };
  label(IDS_LIFT_LIFT);
  m_lift = new wxChoice(this, IDC_LIFT);
  for (int k = 1; k <= kLifts; ++k) m_lift->Append(wxString::Format("%02d", k));
  address->Add(m_lift);
  m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxSize(140, -1));
  m_name->SetMaxLength(kMaxNameChars);
  address->Add(m_name, 0, wxLEFT, 4);
  m_enabled = new wxCheckBox(this, IDC_ENABLED, LoadResString(IDS_LIFT_ENABLED));
  address->Add(m_enabled, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  label(IDS_LIFT_AREA);
  m_area = new wxChoice(this, IDC_AREA);
  for (int a = 0; a < kAreaCount; ++a) m_area->Append(wxString::Format("%02d", a));
  address->Add(m_area);
  label(IDS_LIFT_NODE);
  m_node = new wxChoice(this, IDC_NODE);
  // Nodes start at 1 and list positions at 0, so node 10 is at position 9; each reader of this box
  // adds one.
  for (int n = 1; n <= 254; ++n) m_node->Append(wxString::Format("%03d", n));
  address->Add(m_node);
  label(IDS_LIFT_SUB_NODE);
  m_subNode = new wxChoice(this, IDC_SUBNODE);
  // The entry for no sub-node takes position 0, which makes the position equal to the sub-node
  // number without an offset.
  m_subNode->Append("- X -");
  for (int s = 1; s <= 16; ++s) m_subNode->Append(wxString::Format("%02d", s));
  address->Add(m_subNode);
  top->Add(address, 0, wxALL, 6);

  auto* userRow = new wxBoxSizer(wxHORIZONTAL);
  userRow->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LIFT_USER)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_userEdit = new wxTextCtrl(this, IDC_USER, wxString::Format("%d", m_user), wxDefaultPosition, wxSize(80, -1));
  userRow->Add(m_userEdit);
  m_userName = new wxStaticText(this, IDC_USER_NAME, wxString(), wxDefaultPosition, wxSize(200, -1));
  userRow->Add(m_userName, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  userRow->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LIFT_USERS)), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  m_first = new wxTextCtrl(this, IDC_RANGE_FIRST, "1", wxDefaultPosition, wxSize(70, -1));
  m_last = new wxTextCtrl(this, IDC_RANGE_LAST, "100", wxDefaultPosition, wxSize(70, -1));
  userRow->Add(m_first);
  userRow->Add(new wxStaticText(this, wxID_ANY, "~"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  userRow->Add(m_last);
  top->Add(userRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);

  auto* floors = new wxFlexGridSizer(kFloorColumns * 2, wxSize(4, 2));
  for (int row = 0; row < kFloorsPerColumn; ++row) {
    for (int column = 0; column < kFloorColumns; ++column) {
      // The sizer is filled row by row, but the floors run down the columns. The second column
      // therefore starts at index kFloorsPerColumn, and its first box carries that number plus
      // one.
      const int k = column * kFloorsPerColumn + row;
      m_floors[size_t(k)] = new wxCheckBox(this, IDC_FIRST_FLOOR + k, wxString::Format("%02d", k + 1));
      m_labels[size_t(k)] = new wxTextCtrl(this, IDC_FIRST_LABEL + k, wxString(), wxDefaultPosition, wxSize(110, -1));
      m_labels[size_t(k)]->SetMaxLength(kMaxNameChars);
      floors->Add(m_floors[size_t(k)], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, column == 0 ? 0 : 10);
      floors->Add(m_labels[size_t(k)]);
    }
  }
  top->Add(floors, 0, wxLEFT | wxRIGHT, 6);

  m_status = new wxButton(this, IDC_STATUS, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_LEFT);
  top->Add(m_status, 0, wxEXPAND | wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The buttons in one row of one size, the help links after them.
  auto* buttonGrid = new wxGridSizer(1, 8, 0, 4);
  buttons->Add(buttonGrid, 0, wxRIGHT, 8);
  struct ButtonSpec {
    int id;
    uint32_t text;  // string id
    int icon;       // 0: a plain button (write and read back)
    uint32_t tip;   // string id; 0: none
  };
  const ButtonSpec specs[] = {{IDC_SAVE, IDS_LIFT_SAVE, 1065, kSaveTip},   {IDC_IMPORT, IDS_LIFT_IMPORT, 1036, 0},
                              {IDC_EXPORT, IDS_LIFT_EXPORT, 1077, 0},       {IDC_COPY, IDS_LIFT_COPY, 1701, 0},
                              {IDC_PASTE, IDS_LIFT_PASTE, 1702, 0},         {IDC_WRITE, IDS_LIFT_WRITE, 0, 0},
                              {IDC_READ_BACK, IDS_LIFT_READ_BACK, 0, 0},    {IDC_EXIT, IDS_LIFT_EXIT, 1050, kExitTip}};
  // The order of the entries is the order of the buttons from left to right, and the eight of them
  // fill the grid's single row.
  for (const ButtonSpec& spec : specs) {
    wxWindow* button = nullptr;
    if (spec.icon == 0) {
      button = new wxButton(this, spec.id, LoadResString(spec.text));
    } else {
      auto* drawn = new widgets::COXBitmapButton(this, spec.id, LoadResString(spec.text));
      drawn->SetIconImage(spec.icon);
      if (spec.tip != 0) {
        drawn->EnableTipControl(true);
        drawn->SetTipText(LoadResString(spec.tip));
      }
      drawn->SizeToContent();
      button = drawn;
    }
    buttonGrid->Add(button, 0, wxEXPAND);
  }
  AddHelpLinks(this, buttons, m_context.help);
  top->Add(buttons, 0, wxALL, 6);
  SetSizerAndFit(top);

  m_lift->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // LoadLift comes first because UpdateSubNodeChoice goes by the area and node that it puts into
    // the boxes. Changes to the previous lift that were not saved are dropped here.
    LoadLift(m_lift->GetSelection());
    UpdateSubNodeChoice();
  });
  m_area->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateSubNodeChoice(); });
  m_node->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateSubNodeChoice(); });
  m_userEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnUserChange(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, IDC_SAVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, IDC_EXIT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, IDC_IMPORT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, IDC_EXPORT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); }, IDC_COPY);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPaste(); }, IDC_PASTE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWrite(); }, IDC_WRITE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReadBack(); }, IDC_READ_BACK);
}

void CDlgUserFloorArea::LoadLift(int lift) {
  CClientRecordStore& store = *m_context.store;
  m_set.lift = lift;
  // A lift never saved reads as its default record and an empty floor array. One whose
  // read failed (told by the store) shows the same, and is not saved over what it holds.
  m_set.floors.Clear();
  m_liftUnread = !store.ReadLiftToEdit(store.m_odbc, lift, m_set.record, m_set.floors.Bytes().data());
  // Writing is barred along with saving because OnWrite starts with a save. Reading back and
  // exporting remain possible.
  for (const int id : {int(IDC_SAVE), int(IDC_WRITE)}) FindWindow(id)->Enable(!m_liftUnread);
  ShowLiftFields();
  ShowUser(m_user, false);
}

void CDlgUserFloorArea::ShowLiftFields() {
  const LiftRecord& rec = m_set.record;
  m_lift->SetSelection(m_set.lift);
  // A stored value the list does not offer is shown as the first entry, here and for node and
  // sub-node below; the next save then stores what is shown.
  m_area->SetSelection(rec.area < kAreaCount ? rec.area : 0);
  m_node->SetSelection(rec.node >= 1 && rec.node <= 254 ? rec.node - 1 : 0);
  m_subNode->SetSelection(rec.subNode <= 16 ? rec.subNode : 0);
  m_enabled->SetValue((rec.flags & kLiftEnabled) != 0);
  m_name->ChangeValue(LoadU16Field(rec.name));
  for (int k = 0; k < kLiftFloors; ++k) m_labels[size_t(k)]->ChangeValue(LoadU16Field(rec.labels[k]));
}

// Shows a user's floors from the table without keeping the boxes of the user shown before. A
// caller that wants those kept calls StoreGrid first, as OnUserChange does; LoadLift must not,
// since the table already belongs to another lift by then.
void CDlgUserFloorArea::ShowUser(int user, bool setEdit) {
  m_user = user;
  // ChangeValue sends no text event, so OnUserChange does not run again from here. While the
  // operator is typing, the edit is left alone.
  if (setEdit) m_userEdit->ChangeValue(wxString::Format("%d", user));
  wxString name;
  m_context.store->GetUserFullName(m_context.store->m_odbc, user, name);
  m_userName->SetLabel(name);
  // The table numbers floors from 1, the boxes from 0.
  for (int k = 0; k < kLiftFloors; ++k) m_floors[size_t(k)]->SetValue(m_set.floors.Allowed(size_t(user), k + 1));
}

void CDlgUserFloorArea::StoreGrid(int user) {
  // Cleared boxes are stored as well as checked ones, so the user's former rights are replaced as
  // a whole.
  for (int k = 0; k < kLiftFloors; ++k) m_set.floors.Set(size_t(user), k + 1, m_floors[size_t(k)]->GetValue());
}

void CDlgUserFloorArea::EnsureNetworkLoaded() {
  if (m_networkLoaded) return;
  // The line shown before the load is put back afterwards, so a load in the middle of another
  // action leaves its status text intact.
  const wxString shown = m_status->GetLabel();
  // The load holds the window's thread: the windows stay drawn, the status telling of
  // the load, and take no input until it ends.
  widgets::BusyScope busy;
  wxBusyCursor wait;
  m_status->SetLabel("   Update LAN Config");
  m_context.loadNetwork();
  m_status->SetLabel(shown);
  // Set only after the load has returned; had it thrown, the next call would try again.
  m_networkLoaded = true;
}

void CDlgUserFloorArea::UpdateSubNodeChoice() {
  // The family and controller code tested below come from the network table, so it has to be
  // loaded before they are read.
  EnsureNetworkLoaded();
  const AreaInfo& info = m_context.table->area[m_area->GetSelection()];
  const int node = m_node->GetSelection() + 1;
  const bool choice = HasSubNodeChoice(info.NetFamily[node], info.CtlCode[node]);
  // The selection goes back to none before the box is disabled; otherwise a sub-node chosen for
  // another controller would be saved with this one.
  if (!choice) m_subNode->SetSelection(0);
  m_subNode->Enable(choice);
}

// The users shown are those of the installation that the floor array holds.
void CDlgUserFloorArea::OnUserChange() {
  unsigned long typed = 0;
  // Text that is no number counts as user 0. Clearing the edit and typing 12 thus shows users 0, 1
  // and 12 in turn.
  if (!m_userEdit->GetValue().ToULong(&typed)) typed = 0;
  if (typed == unsigned(m_user)) return;
  // The boxes still belong to the former user and must be stored before ShowUser refills them.
  StoreGrid(m_user);
  const uint32_t users = std::min<uint32_t>(m_context.userCount(), uint32_t(m_set.floors.Users()));
  // A number beyond the limit keeps the present user, whose boxes come back as just stored, while
  // the edit goes on showing what was typed.
  ShowUser(typed < users ? int(typed) : m_user, false);
}

// Returns true only when both the record and the floor array were stored, which OnWrite relies on
// before it sends anything.
bool CDlgUserFloorArea::Save() {
  if (m_liftUnread) return false;
  LiftRecord& rec = m_set.record;
  m_set.lift = m_lift->GetSelection();
  // The box limits its text by characters, the cut by UTF-16 units, of which a character outside
  // the basic plane takes two.
  const wxString name = CutToUtf16Units(m_name->GetValue(), kMaxNameChars);
  // An empty name is stored as a default: the third lift, index 2, becomes "Lift03". Empty floor
  // labels are treated alike below.
  StoreU16Field(rec.name, name.empty() ? wxString::Format("Lift%02d", m_set.lift + 1) : name);
  // Only the enabled bit changes; the record's other flag bits pass through, so 0x05 becomes 0x04
  // when the lift is disabled.
  rec.flags = uint8_t(m_enabled->GetValue() ? rec.flags | kLiftEnabled : rec.flags & ~kLiftEnabled);
  rec.area = uint8_t(m_area->GetSelection());
  rec.node = uint8_t(m_node->GetSelection() + 1);
  rec.subNode = uint8_t(m_subNode->GetSelection());
  for (int k = 0; k < kLiftFloors; ++k) {
    const wxString text = CutToUtf16Units(m_labels[size_t(k)]->GetValue(), kMaxNameChars);
    StoreU16Field(rec.labels[k], text.empty() ? wxString::Format("%02dF", k + 1) : text);
  }
  CClientRecordStore& store = *m_context.store;
  // The record store tells of its own failure; one failure is told once.
  if (!store.WriteLiftRecord(store.m_odbc, m_set.lift, rec)) return false;
  // The boxes shown belong to the user shown, whatever the address edit holds now.
  StoreGrid(m_user);
  return store.WriteLiftFloorArray(store.m_odbc, m_set.lift, m_set.floors.Bytes().data());
}

bool CDlgUserFloorArea::ReadRange(uint32_t& first, uint32_t& last) const {
  return ReadUserRange(*m_first, *m_last, first, last);
}

void CDlgUserFloorArea::ShowRange(uint32_t first, uint32_t last) {
  ShowUserRange(*m_first, *m_last, first, last);
}

LiftQuerySources CDlgUserFloorArea::QuerySources() {
  // The load goes through EnsureNetworkLoaded, so that a write over many lifts, each with its own
  // look-up, loads the table once. The function holds this dialog and must not outlive it.
  return {m_context.userCount, [this] { EnsureNetworkLoaded(); }};
}

void CDlgUserFloorArea::OnWrite() {
  uint32_t first = 0, last = 0;
  // The save has to come first, because the write reads every lift from the record store and would
  // not see what is only in the boxes. If the range is refused, the save has already been made.
  if (!Save() || !ReadRange(first, last)) return;
  widgets::BusyScope busy;
  wxBusyCursor wait;
  // This goes through all enabled lifts of the store, not just the one shown. The result is not
  // needed here, since the progress lines and message boxes have told the operator how it went.
  WriteEnabledLifts(*m_context.store, *m_context.link, *m_context.table, QuerySources(), first, last,
                    [this](const wxString& line) {
                      m_status->SetLabel(line);
                      m_pace.Changed(*m_status);
                    });
  m_pace.Flush();
  Beep(2000, 200);
}

void CDlgUserFloorArea::OnReadBack() {
  uint32_t first = 0, last = 0;
  if (!ReadRange(first, last)) return;
  widgets::BusyScope busy;
  // The address is taken from the boxes, not from the stored record, so a lift can be read back
  // before its address is saved.
  const LiftControllerAddress address{uint8_t(m_area->GetSelection()), uint8_t(m_node->GetSelection() + 1),
                                      uint8_t(m_subNode->GetSelection())};
  LiftRoute route;
  const auto params = QueryLiftParams(*m_context.link, *m_context.table, address, QuerySources(), route);
  if (!params) return;
  // The range is cut and shown again before the transfer, so the fields name the users really
  // asked for: with capacity 1024, 1 to 5000 becomes 1 to 1023.
  ClampPerLiftRange(*params, first, last);
  ShowRange(first, last);
  const wxString shown = m_status->GetLabel();
  {
    wxBusyCursor wait;
    // The entries go straight into the table in memory, and after a cancelled frame the users
    // already read stay there. A lift of 32 floors fills just the first 4 bytes of each entry and
    // leaves the rest as it was.
    ReadLift(*m_context.link, route, *params, address, m_set.floors, first, last, [&](const wxString& line) {
      m_status->SetLabel(line);
      m_pace.Changed(*m_status);
    });
  }
  m_status->SetLabel(shown);
  // The boxes are filled again from the table whatever range was read, so box changes not yet
  // stored for this user are replaced.
  ShowUser(m_user, false);
  Beep(2000, 200);
}

void CDlgUserFloorArea::OnImport() {
  FileChoice choice{false, "LiftFloor", "txt", kFileWildcard};
  const wxString path = m_context.chooseFile(this, choice);
  if (path.empty()) return;
  LiftFloorImport result;
  TextFormError error;
  if (!ReadLiftFloorText(path, m_set, result, error)) {
    // A file of the wrong form gets its own text and caption; other errors describe themselves.
    if (error.reason == kFloorFormatError)
      MessageBox(kFloorFormatError, kFloorFormatErrorCaption, MB_OK | MB_ICONWARNING);
    else
      AfxMessageBox(error.Describe(), MB_OK | MB_ICONWARNING);
    return;
  }
  // Skipped lines are only reported; the users that fit the table are imported all the same.
  if (result.skippedUsers > 0)
    AfxMessageBox(wxString::Format("%zu user lines name addresses beyond the floor table and were left out "
                                   "(the first on line %d).",
                                   result.skippedUsers, result.firstSkippedLine),
                  MB_OK | MB_ICONWARNING);
  // The "FloorAccess" form brings user lines only: the lift's name and labels stay as
  // the boxes show them.
  if (result.form == LiftFloorForm::kLiftFloor) ShowLiftFields();
  // The edit is set too, since it may still hold a number that was refused and differs from the
  // user shown.
  ShowUser(m_user, true);
}

void CDlgUserFloorArea::OnExport() {
  // The lift as it is in memory: boxes changed since the last store are not part of it.
  // An open-style dialog that asks before a file is replaced.
  FileChoice choice{true, wxString::Format("LiftFloor%02d", m_set.lift + 1), "txt", kFileWildcard, true};
  // An empty path means no file was chosen, and nothing is written.
  const wxString path = m_context.chooseFile(this, choice);
  if (path.empty()) return;
  TextFormError error;
  if (!WriteLiftFloorText(path, m_set, m_context.userCount(), error))
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONERROR);
}

void CDlgUserFloorArea::OnCopy() {
  // The copy is kept apart from the table and the boxes, so it can be pasted for another user or
  // after another lift was loaded.
  for (int k = 0; k < kLiftFloors; ++k) m_copyChecks[size_t(k)] = m_floors[size_t(k)]->GetValue();
}

void CDlgUserFloorArea::OnPaste() {
  // Pasting changes the boxes alone; the floors reach the table when the user changes or the lift
  // is saved.
  for (int k = 0; k < kLiftFloors; ++k) m_floors[size_t(k)]->SetValue(m_copyChecks[size_t(k)]);
}

}  // namespace vigil

namespace vigil {

void RunLiftFloorsPerLift(wxWindow* parent, UserFloorAreaContext context) {
  const wxString title = LoadResString(CDlgUserFloorArea::kTitle);
  for (wxWindow* window : wxTopLevelWindows) {
    // An open editor is recognised by its title, which must come from the same string the
    // constructor uses. A window already being destroyed is passed over, as raising it would leave
    // the operator without an editor.
    if (window->GetLabel() != title || window->IsBeingDeleted()) continue;
    window->Raise();
    return;
  }
  CDlgUserFloorArea dialog(parent, std::move(context));
  // The call returns only when the dialog is closed, so the dialog and the context moved into it
  // can live on the stack.
  dialog.ShowModal();
}

}  // namespace vigil
