/*
 * The window edits which floors users may call on the lifts, and carries the result between an
 * in-memory table, files and the lift controllers. The sixteen check boxes show one group of
 * floors of one user. StoreGrid copies them into m_table and ShowUser draws them back, so ticks
 * must be stored before the user or the group changes and before the table is sent or written. A
 * controller command calls TakeMode to take the operating mode, then runs a UserFloorLifts built
 * from Setup. Names and the starting table come from files whose common stem depends on the mode,
 * the first controller and the first lift slot.
 */
#include "access/lift/ui/user_floor_dialog.h"

#include "access/lift/ui/lift_labels.h"
#include "resources/string_table.h"
#include "access/lift/floor_access_text.h"
#include "access/lift/ui/user_range_fields.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "widgets/bitmap_button.h"
#include "widgets/keep_drawn.h"
#include "widgets/step_position.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

namespace vigil {

namespace {

// The same check boxes serve every group; only their labels, floor names and ticks change with
// m_group.
constexpr int kGroupFloors = 16;
// The floor count must divide by the group size without a remainder, or the last floors would
// belong to no group and could not be reached.
constexpr int kGroups = kLiftFloors / kGroupFloors;
const char kSettings[] = "Settings";
const char kFloorWildcard[] = "User Floor Data(*.floor)|*.floor";
const char kExportWildcard[] = "Private Floor Access(*.txt)|*.txt|Excel File(*.csv)|*.csv";
const char kImportWildcard[] = "Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv";

// The group buttons read "01~16".. when the window opens and "01 ~ 16".. once a group
// was chosen.
wxString GroupText(int group, const char* format) {
  // Groups count from 0 and floors from 1: group 1 gives 1 * 16 + 1 = 17 and 2 * 16 = 32, so
  // "17~32" with the first format.
  return wxString::Format(format, group * kGroupFloors + 1, (group + 1) * kGroupFloors);
}

// The users of the user list: every address of the installation that the floor table
// holds, at least user 0.
wxArrayString UserItems(uint32_t maxUsers) {
  // The lower bound keeps one item in the list when the installation reports 0 users; the upper
  // bound keeps each listed user within the floor table.
  const uint32_t users = std::min<uint32_t>(std::max<uint32_t>(maxUsers, 1), kUserFloorTableUsers);
  wxArrayString items;
  items.reserve(users);
  // The items start at user 0 and leave no gaps, so an item's index is the user's number. The
  // selection handler and OnSingleReadBack use the one as the other.
  for (uint32_t u = 0; u < users; ++u) items.push_back(wxString::Format("%05u", u));
  return items;
}

// The capacity choice of a forwarded lift that keeps the installation's users.
constexpr int kInstallationChoice = int(LiftCapacityChoice::kInstallation);
// Both BuildControls and Setup make the item through this function, so its text keeps one form
// when the user count changes.
wxString InstallationCapacityItem(uint32_t users) { return wxString::Format("%05u (EV5)", users); }

}  // namespace

CDlgUserFloor::CDlgUserFloor(wxWindow* parent, UserFloorContext context)
    : wxDialog(parent, IDD, LoadResString(IDS_LIFT_FLOOR_ACCESS_EDITING), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(std::move(context)) {
  wxBusyCursor wait;
  Profile& profile = *m_context.profile;
  // The mode and the lift selection are read before anything is built, as the radio buttons, the
  // lift lists and the file stem all depend on them.
  m_forwardedMode = profile.GetProfileInt(kSettings, "LIFT_DIRECT_BYPASS", 0) != 0;
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const int value = profile.GetProfileInt(kSettings, wxString::Format("LIFT_SEL_%d", slot + 1), 0);
    // Slots count from 0 but their keys from 1. A stored value outside 0 to kLiftSlots becomes 0,
    // the "None" item, because the value is used as an index into the lift lists.
    m_selection[size_t(slot)] = value >= 0 && value <= kLiftSlots ? value : 0;
  }
  // The controls come first: FilesStem reads the controller from m_node, and the loaders fill or
  // label controls. ShowUser comes after LoadControllerTable, as the ticks are drawn from the
  // table.
  BuildControls();
  LoadNames();
  LoadControllerTable();
  ShowFloorNames();
  ShowUser();
  CentreOnParent();
}

void CDlgUserFloor::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  const auto label = [this](wxSizer* row, const wxString& text) {
    row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  };

  auto* where = new wxBoxSizer(wxHORIZONTAL);
  label(where, LoadResString(IDS_LIFT_USER));
  // Users beyond the 20,000 of the floor table cannot be edited here. The list draws
  // only the rows it shows, and takes its items in one call.
  m_userList = new wxOwnerDrawnComboBox(this, IDC_USER, wxString(), wxDefaultPosition, wxSize(100, -1),
                                        wxArrayString(), wxCB_READONLY);
  m_userList->Append(UserItems(m_context.maxUsers()));
  m_userList->SetSelection(0);
  where->Add(m_userList);
  m_userName = new wxStaticText(this, IDC_USER_NAME, wxString(), wxDefaultPosition, wxSize(160, -1));
  where->Add(m_userName, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  m_card = new wxStaticText(this, IDC_CARD, wxString(), wxDefaultPosition, wxSize(120, -1));
  where->Add(m_card, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  label(where, LoadResString(IDS_LIFT_AREA));
  m_area = new wxChoice(this, IDC_AREA);
  // Setup takes the index of the selected item as the area number, so the names must be appended
  // in area order from 0.
  for (size_t a = 0; a < m_context.areaNames.size(); ++a)
    m_area->Append(wxString::Format("%02d:%s", int(a), m_context.areaNames[a]));
  m_area->SetSelection(0);
  where->Add(m_area);
  label(where, LoadResString(IDS_LIFT_FIRST_CONTROLLER));
  m_node = new wxChoice(this, IDC_NODE);
  // Item 0 is controller 1, so the readers of this list, FilesStem and Setup, add 1 to its
  // selection.
  for (int n = 1; n <= 254; ++n) m_node->Append(wxString::Format("%03d", n));
  m_node->SetSelection(0);
  where->Add(m_node);
  top->Add(where, 0, wxALL, 6);

  auto* mode = new wxBoxSizer(wxHORIZONTAL);
  m_direct = new wxRadioButton(this, IDC_DIRECT, LoadResString(IDS_LIFT_DIRECT), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
  m_forwarded = new wxRadioButton(this, IDC_FORWARDED, LoadResString(IDS_LIFT_FORWARDED));
  (m_forwardedMode ? m_forwarded : m_direct)->SetValue(true);
  mode->Add(m_direct, 0, wxALIGN_CENTER_VERTICAL);
  mode->Add(m_forwarded, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  label(mode, LoadResString(IDS_LIFT_CAPACITY));
  m_capacity = new wxChoice(this, IDC_CAPACITY);
  // The order of the items is bound to LiftCapacityChoice: Setup casts the selected index to it,
  // and rewrites the item at kInstallationChoice. A new item needs its enumerator at the same
  // place.
  for (const wxString& item : {wxString("  630 (MX408H)"), wxString(" 1024 (MX447Hv3)"), wxString(" 3072 (MX451H3K)"),
                               InstallationCapacityItem(m_context.maxUsers())})
    m_capacity->Append(item);
  m_capacity->SetSelection(1);
  mode->Add(m_capacity);
  label(mode, LoadResString(IDS_LIFT_USERS));
  // The range starts with the users of the last range command that completed, as KeepRange stored
  // them, or with 100 to 200 when none is stored.
  m_first = new wxTextCtrl(this, IDC_RANGE_FIRST,
                           wxString::Format("%d", m_context.profile->GetProfileInt(kSettings, "CARD_LOOP_START", 100)),
                           wxDefaultPosition, wxSize(70, -1));
  m_last = new wxTextCtrl(this, IDC_RANGE_LAST,
                          wxString::Format("%d", m_context.profile->GetProfileInt(kSettings, "CARD_LOOP_END", 200)),
                          wxDefaultPosition, wxSize(70, -1));
  mode->Add(m_first);
  label(mode, "~");
  mode->Add(m_last);
  top->Add(mode, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);

  auto* lifts = new wxFlexGridSizer(6, wxSize(4, 4));
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    m_lifts[size_t(slot)] = new wxChoice(this, LiftSlotId(slot), wxDefaultPosition, wxSize(130, -1));
    lifts->Add(m_lifts[size_t(slot)]);
  }
  top->Add(lifts, 0, wxALL, 6);

  auto* groups = new wxBoxSizer(wxHORIZONTAL);
  for (int g = 0; g < kGroups; ++g) {
    m_groups[size_t(g)] = new wxToggleButton(this, IDC_FIRST_GROUP + g, GroupText(g, "%02d~%02d"));
    groups->Add(m_groups[size_t(g)], 0, wxRIGHT, 4);
  }
  m_groups[0]->SetValue(true);
  top->Add(groups, 0, wxLEFT | wxRIGHT, 6);

  auto* floors = new wxFlexGridSizer(4, wxSize(6, 2));
  for (int row = 0; row < kGroupFloors / 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      // The sizer fills row by row, yet the floors shall run down each column: row 0 gets k = 0
      // and k = 8, floors 1 and 9, and row 1 gets floors 2 and 10. Control ids and array places
      // follow k, not the order of creation.
      const int k = column * (kGroupFloors / 2) + row;
      m_floors[size_t(k)] = new wxCheckBox(this, IDC_FIRST_FLOOR + k, wxString::Format("%02d", k + 1));
      m_floorNames[size_t(k)] = new wxStaticText(this, IDC_FIRST_FLOOR_NAME + k, wxString(), wxDefaultPosition,
                                                 wxSize(200, -1));
      floors->Add(m_floors[size_t(k)], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, column == 0 ? 0 : 16);
      floors->Add(m_floorNames[size_t(k)], 0, wxALIGN_CENTER_VERTICAL);
    }
  }
  top->Add(floors, 0, wxALL, 6);

  // The range of 1 only serves until a range command starts; Progress then sets the length for
  // each lift.
  m_progress = new wxGauge(this, IDC_PROGRESS, 1);
  top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  // One row of buttons of one size.
  auto* buttons = new wxGridSizer(1, 9, 0, 4);
  for (auto [id, text] : {std::pair<int, uint32_t>{IDC_SAVE, IDS_LIFT_SAVE}, {IDC_LOAD, IDS_LIFT_LOAD},
                          {IDC_EXPORT, IDS_LIFT_EXPORT}, {IDC_IMPORT, IDS_LIFT_IMPORT},
                          {IDC_SINGLE_DOWNLOAD, IDS_LIFT_DOWNLOAD_USER}, {IDC_SINGLE_READ_BACK, IDS_LIFT_READ_USER},
                          {IDC_RANGE_DOWNLOAD, IDS_LIFT_DOWNLOAD_RANGE}, {IDC_RANGE_READ_BACK, IDS_LIFT_READ_RANGE},
                          {IDC_EXIT, IDS_LIFT_EXIT}}) {
    // Save, load, the range commands and exit are bitmap buttons without pictures.
    const bool bitmap = id == IDC_SAVE || id == IDC_LOAD || id == IDC_RANGE_DOWNLOAD || id == IDC_RANGE_READ_BACK ||
                        id == IDC_EXIT;
    wxWindow* button = nullptr;
    if (bitmap) {
      auto* drawn = new widgets::COXBitmapButton(this, id, LoadResString(text));
      drawn->SizeToContent();
      button = drawn;
    } else {
      button = new wxButton(this, id, LoadResString(text));
    }
    buttons->Add(button, 0, wxEXPAND);
  }
  top->Add(buttons, 0, wxALL, 6);
  SetSizerAndFit(top);

  // The list offers the installation's users as they are when it opens.
  m_userList->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) {
    const wxArrayString items = UserItems(m_context.maxUsers());
    // An unchanged user count leaves the list alone, so the items are not rebuilt at every
    // opening.
    if (items.size() == m_userList->GetCount()) return;
    m_userList->Set(items);
    // Replacing the items drops the selection. The shown user is selected again if still listed;
    // otherwise nothing is selected while m_user keeps its value.
    m_userList->SetSelection(size_t(m_user) < items.size() ? m_user : wxNOT_FOUND);
  });
  m_userList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // The ticks still belong to the user shown so far, so they are stored before m_user changes;
    // the other way round they would be written to the newly chosen user.
    StoreGrid();
    m_user = m_userList->GetSelection();
    ShowUser();
  });
  // The controller's number is part of the file stem, so another controller means other names and
  // another table. Both are loaded before the floor names and the ticks are drawn from them.
  m_node->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    LoadNames();
    LoadControllerTable();
    ShowFloorNames();
    ShowUser();
  });
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    m_lifts[size_t(slot)]->Bind(wxEVT_CHOICE, [this, slot](wxCommandEvent&) {
      // The item index is the lift number, with 0 for "None". It goes to the profile at once, not
      // at exit; the file stem uses the first slot's choice when it is next built.
      m_selection[size_t(slot)] = m_lifts[size_t(slot)]->GetSelection();
      m_context.profile->WriteProfileInt(kSettings, wxString::Format("LIFT_SEL_%d", slot + 1),
                                         m_selection[size_t(slot)]);
    });
  }
  for (int g = 0; g < kGroups; ++g)
    Bind(wxEVT_TOGGLEBUTTON, [this, g](wxCommandEvent&) { SelectGroup(g); }, IDC_FIRST_GROUP + g);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, IDC_SAVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); }, IDC_LOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, IDC_EXPORT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, IDC_IMPORT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSingleDownload(); }, IDC_SINGLE_DOWNLOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSingleReadBack(); }, IDC_SINGLE_READ_BACK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRangeDownload(); }, IDC_RANGE_DOWNLOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRangeReadBack(); }, IDC_RANGE_READ_BACK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExit(); }, IDC_EXIT);
  // Closing the window by its frame takes the same way as the exit button, so the mode is stored
  // then too.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnExit(); });
}

// The names (".txt") and the controller's table (".Floor") share this stem. It uses
// m_forwardedMode, the mode last taken by a command, rather than the radio buttons as they stand.
wxString CDlgUserFloor::FilesStem() const {
  return FloorFilesStem(m_context.dataFolder, m_forwardedMode, m_node->GetSelection() + 1, m_selection[0]);
}

void CDlgUserFloor::LoadNames() {
  TextFormError error;
  if (!LoadFloorNameList(FilesStem() + ".txt", m_names, error))
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONWARNING);
  // The lists are filled after a failed load as well, so the slots can still be chosen from after
  // the warning.
  FillLiftCombos();
}

void CDlgUserFloor::FillLiftCombos() {
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    wxChoice* combo = m_lifts[size_t(slot)];
    // Clearing also drops the selection, which is set again from m_selection below. "None" takes
    // index 0, so lift n stands at index n while its name is at n - 1 in m_names.
    combo->Clear();
    combo->Append("None");
    for (int lift = 1; lift <= kLiftSlots; ++lift)
      combo->Append(wxString::Format("%03d:%s", lift, m_names.lifts[size_t(lift - 1)]));
    combo->SetSelection(m_selection[size_t(slot)]);
  }
}

void CDlgUserFloor::LoadControllerTable() {
  TextFormError error;
  if (!LoadControllerFloorFile(FilesStem() + ".Floor", m_table, error))
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONWARNING);
}

// Name indexes count from 0: with group 2 the first line shows index 2 * 16 + 0 = 32, the name of
// floor 33.
void CDlgUserFloor::ShowFloorNames() {
  for (int k = 0; k < kGroupFloors; ++k)
    m_floorNames[size_t(k)]->SetLabel(m_names.floors[size_t(m_group * kGroupFloors + k)]);
}

void CDlgUserFloor::ShowUser() {
  UserRecord rec;
  CClientRecordStore& store = *m_context.store;
  // The record supplies only the name and the card. When it cannot be read both are blanked, so
  // that those of the user shown before do not stay, and the ticks are still drawn from the table.
  if (store.ReadUserRecord(store.m_odbc, m_user, rec)) {
    m_userName->SetLabel(LoadU16Field(rec.name));
    // With abaNumber the two 16-bit halves are shown as one number, tag1 being the high half: tag1
    // = 1 and tag0 = 2 give 65536 + 2 = 65538. Otherwise they are shown side by side as "    1:
    // 2".
    m_card->SetLabel(m_context.abaNumber ? wxString::Format("%lu", (unsigned long)(uint32_t(rec.tag1) << 16 | rec.tag0))
                                         : wxString::Format("%5d:%5d", int(rec.tag1), int(rec.tag0)));
  } else {
    m_userName->SetLabel(wxString());
    m_card->SetLabel(wxString());
  }
  for (int k = 0; k < kGroupFloors; ++k)
    m_floors[size_t(k)]->SetValue(m_table.Allowed(size_t(m_user), m_group * kGroupFloors + k + 1));
}

// Only the sixteen floors on screen are written, under the current m_user and m_group; the user's
// other groups keep what the table holds. Floors count from 1 in the table, hence the + 1.
void CDlgUserFloor::StoreGrid() {
  for (int k = 0; k < kGroupFloors; ++k)
    m_table.Set(size_t(m_user), m_group * kGroupFloors + k + 1, m_floors[size_t(k)]->GetValue());
}

void CDlgUserFloor::SelectGroup(int group) {
  // This must run before m_group changes, or the ticks of the old group would be stored as floors
  // of the new one.
  StoreGrid();
  m_group = group;
  for (int k = 0; k < kGroupFloors; ++k)
    m_floors[size_t(k)]->SetLabel(wxString::Format("%02d", group * kGroupFloors + k + 1));
  for (int g = 0; g < kGroups; ++g) {
    m_groups[size_t(g)]->SetLabel(GroupText(g, "%02d ~ %02d"));
    // Setting all the buttons leaves exactly one pressed. It also presses the current group's
    // button again when a click on it has released it. SetValue sends no toggle event, so this
    // does not call SelectGroup again.
    m_groups[size_t(g)]->SetValue(g == group);
  }
  ShowFloorNames();
  ShowUser();
}

// A click on a radio button has no handler and changes nothing by itself; the mode counts from the
// next command that calls this. Such a command must do so before Setup, which copies
// m_forwardedMode.
void CDlgUserFloor::TakeMode() { m_forwardedMode = m_forwarded->GetValue(); }

// Gathers the window's choices for one command at the moment it runs, so the user count is read
// afresh. Although const, it updates the text of a capacity item.
UserFloorLiftSetup CDlgUserFloor::Setup() const {
  UserFloorLiftSetup setup;
  setup.area = uint8_t(m_area->GetSelection());
  setup.forwarder = uint8_t(m_node->GetSelection() + 1);
  setup.forwarded = m_forwardedMode;
  setup.capacityChoice = LiftCapacityChoice(m_capacity->GetSelection());
  setup.selection = m_selection;
  setup.maxUsers = m_context.maxUsers();
  // The installation's choice names the count its capacity is taken from now.
  m_capacity->SetString(kInstallationChoice, InstallationCapacityItem(setup.maxUsers));
  return setup;
}

bool CDlgUserFloor::ReadRange(uint32_t& first, uint32_t& last) const {
  return ReadUserRange(*m_first, *m_last, first, last);
}

// The range is stored only after a range command has completed, and the constructor's fields start
// from it next time.
void CDlgUserFloor::KeepRange(uint32_t first, uint32_t last) {
  m_context.profile->WriteProfileInt(kSettings, "CARD_LOOP_START", int(first));
  m_context.profile->WriteProfileInt(kSettings, "CARD_LOOP_END", int(last));
}

// The callbacks hold this window, so they may be used only while it lives; the range commands use
// them up before they return.
LiftRangeProgress CDlgUserFloor::Progress() {
  LiftRangeProgress progress;
  // Each lift starts the bar again, over its own range.
  progress.start = [this](int length) {
    m_progress->SetRange(length);
    m_progress->SetValue(0);
    m_pace.Changed(*m_progress);
  };
  progress.step = [this] {
    m_progress->SetValue(widgets::SteppedPosition(m_progress->GetValue(), 1, m_progress->GetRange()));
    m_pace.Changed(*m_progress);
  };
  return progress;
}

void CDlgUserFloor::OnRangeDownload() {
  TakeMode();
  // Ticks made since the last change of user or group are only in the check boxes, and the
  // download sends the table.
  StoreGrid();
  uint32_t first = 0, last = 0;
  // The mode and the ticks have been taken by now, also when the range cannot be read; nothing has
  // been sent yet.
  if (!ReadRange(first, last)) return;
  bool done = false;
  {
    // The frames to the lifts hold the window's thread: the windows stay drawn, the bar
    // moving, and take no input until they are done.
    widgets::BusyScope busy;
    wxBusyCursor wait;
    done = UserFloorLifts(*m_context.link, *m_context.table, Setup()).RangeDownload(m_table, first, last, Progress());
  }
  // Each lift looked up cut the range shown, also when a cancelled frame ended the command.
  ShowUserRange(*m_first, *m_last, first, last);
  // After an incomplete command the bar stays where it stopped, the stored range is left as it
  // was, and no beep sounds.
  if (!done) return;
  m_progress->SetValue(0);
  KeepRange(first, last);
  Beep(3000, 200);
}

// Here the data flows from the lifts into m_table, so the grid is not stored first. After success
// ShowUser redraws the ticks from the table.
void CDlgUserFloor::OnRangeReadBack() {
  TakeMode();
  uint32_t first = 0, last = 0;
  if (!ReadRange(first, last)) return;
  bool done = false;
  {
    widgets::BusyScope busy;
    wxBusyCursor wait;
    // A first lift that is missing or refused, or a cancelled frame, ends the command.
    done = UserFloorLifts(*m_context.link, *m_context.table, Setup()).RangeReadBack(m_table, first, last, Progress());
  }
  ShowUserRange(*m_first, *m_last, first, last);
  if (!done) return;
  m_progress->SetValue(0);
  ShowUser();
  Beep(3000, 200);
  KeepRange(first, last);
}

// Shared frame of the two single-user commands: it takes the mode, builds the lifts and runs the
// command under the busy scope. The command gets the range by reference and may change it, though
// it works on one user.
bool CDlgUserFloor::RunSingle(const SingleCommand& command) {
  TakeMode();
  uint32_t first = 0, last = 0;
  // An unreadable range does not stop a single-user command. It only means that the range fields
  // are left as the operator typed them.
  const bool range = ParseUserRange(*m_first, *m_last, first, last);
  UserFloorLifts lifts(*m_context.link, *m_context.table, Setup());
  bool done = false;
  {
    widgets::BusyScope busy;
    wxBusyCursor wait;
    done = command(lifts, first, last);
  }
  if (range) ShowUserRange(*m_first, *m_last, first, last);
  return done;
}

void CDlgUserFloor::OnSingleDownload() {
  // The table is what gets sent, so the visible ticks go into it first.
  StoreGrid();
  const uint32_t user = uint32_t(m_user);
  if (RunSingle([&](UserFloorLifts& lifts, uint32_t& first, uint32_t& last) {
        return lifts.SingleDownload(m_table, user, first, last);
      }))
    Beep(3000, 200);
}

void CDlgUserFloor::OnSingleReadBack() {
  // A copy is passed by reference, as the command may change it; m_user follows only after
  // success, so a failed read leaves the shown user as it was.
  uint32_t user = uint32_t(m_user);
  if (!RunSingle([&](UserFloorLifts& lifts, uint32_t& first, uint32_t& last) {
        return lifts.SingleReadBack(m_table, user, first, last);
      }))
    return;
  // A user beyond the first lift was read as user 1, who is shown.
  m_user = int(user);
  // Setting the selection by code raises no selection event. The handler's StoreGrid therefore
  // does not run and put the old ticks over the values just read.
  m_userList->SetSelection(m_user);
  ShowUser();
  Beep(3000, 200);
}

void CDlgUserFloor::OnSave() {
  TakeMode();
  // The ticks are stored before the file is chosen, so they are in the table even if the choice is
  // cancelled.
  StoreGrid();
  const wxString path = m_context.chooseFile(this, FileChoice{true, "*.floor", "floor", kFloorWildcard});
  if (path.empty()) return;
  TextFormError error;
  if (!SaveUserFloorFile(path, m_table, m_selection, error)) AfxMessageBox(error.Describe(), MB_OK | MB_ICONERROR);
}

void CDlgUserFloor::OnLoad() {
  const wxString path = m_context.chooseFile(this, FileChoice{false, "*.floor", "floor", kFloorWildcard});
  if (path.empty()) return;
  TextFormError error;
  if (!LoadUserFloorFile(path, m_table, m_selection, error)) {
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONWARNING);
    return;
  }
  // The file also brings the lift selection, whose first slot is part of the file stem, so the
  // names and lift lists are loaded again. LoadControllerTable is left out on purpose of order: it
  // would load the controller's table over the one just read.
  LoadNames();
  ShowFloorNames();
  ShowUser();
}

void CDlgUserFloor::OnExport() {
  StoreGrid();
  // The first lift's capacity counts the lines; its look-up cuts the range shown, as
  // every look-up of a lift does. Without floor function (after its message) the whole
  // table is written.
  const auto params = UserFloorLifts(*m_context.link, *m_context.table, Setup()).SlotParams(0);
  uint32_t first = 0, last = 0;
  // The range fields are touched only if the first slot gave parameters and the fields hold a
  // readable range. The range does not limit the export, which is given only the capacity.
  if (params && ParseUserRange(*m_first, *m_last, first, last)) {
    ClampLiftRange(*params, first, last);
    ShowUserRange(*m_first, *m_last, first, last);
  }
  const uint32_t capacity = params ? params->capacity : uint32_t(kUserFloorTableUsers);
  const wxString path = m_context.chooseFile(this, FileChoice{true, "FloorAccess", "txt", kExportWildcard});
  if (path.empty()) return;
  TextFormError error;
  if (!WriteFloorAccessText(path, m_table, capacity, error)) {
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONERROR);
    return;
  }
  Beep(3000, 50);
}

// The text is read into the table that is already there, and ShowUser then redraws the ticks from
// it. A cancelled choice or a failed read returns before the redraw.
void CDlgUserFloor::OnImport() {
  const wxString path = m_context.chooseFile(this, FileChoice{false, "FloorAccess", "txt", kImportWildcard});
  if (path.empty()) return;
  FloorAccessSkipped skipped;
  TextFormError error;
  if (!ReadFloorAccessText(path, m_table, skipped, error)) {
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONWARNING);
    return;
  }
  // Lines beyond the table do not fail the import: the operator learns how many were left out and
  // where the first one stands, and the import goes on to the redraw.
  if (skipped.lines > 0)
    AfxMessageBox(wxString::Format("%zu lines name users beyond the floor table and were left out (the first on "
                                   "line %d).",
                                   skipped.lines, skipped.firstLine),
                  MB_OK | MB_ICONWARNING);
  ShowUser();
}

// Only the mode is stored here; range and lift selection were stored when they changed. The floor
// table is not written, so edits last only if saved, exported or downloaded before. EndModal
// requires that the dialog was opened with ShowModal.
void CDlgUserFloor::OnExit() {
  m_context.profile->WriteProfileInt(kSettings, "LIFT_DIRECT_BYPASS", m_forwardedMode ? 1 : 0);
  EndModal(wxID_CANCEL);
}

}  // namespace vigil
