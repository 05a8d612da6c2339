/*
 * Shows one group's record as a form and writes it back through the record store.
 * ShowGroupOnForm() copies the stored record into m_record and sets the controls from it;
 * ReadGroupFromForm() takes the controls back into m_record, and StoreCurrentGroup() then writes
 * it. Controls are tied to data by position, so the lists, m_doorTable and m_currentGroup must
 * keep their index rules. Names live apart from the records in m_names and are written as one
 * block. Changing the group stores the shown one before loading the next.
 */
#include "access/doorgroup/door_group_editor.h"

#include "access/doorgroup/door_group_labels.h"
#include "access/doorgroup/door_group_database_file.h"
#include "platform/message_box.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/enable_while.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstring>

namespace vigil {

wxDEFINE_EVENT(EVT_DOORGROUP_CLOSED, wxCommandEvent);

namespace {
constexpr int kEntryGap = 1;
// One bit for each of an area's 256 doors.
constexpr size_t kAreaBytes = 32;
const char kTextWildcard[] = "Door Group Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv";

// Area 2, door 13 is bit 5 of byte 2 x 32 + 1 = 65.
bool DoorBit(const AreaDoorGroupRecord& rec, int area, int door) {
  return (rec.doorBits[size_t(area) * kAreaBytes + size_t(door >> 3)] >> (door & 7)) & 1;
}

// Touches the one bit only; the seven other doors in the byte keep theirs.
void SetDoorBit(AreaDoorGroupRecord& rec, int area, int door, bool on) {
  uint8_t& byte = rec.doorBits[size_t(area) * kAreaBytes + size_t(door >> 3)];
  const uint8_t bit = uint8_t(1u << (door & 7));
  byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}
}  // namespace

CGroupEdit::CGroupEdit(AccessToolContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(std::move(context)) {
  // A context without its own file chooser gets the standard one, so the handlers can call it
  // without a test.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;

  m_group = new wxComboBox(this, IDC_GROUP, wxString(), wxDefaultPosition, wxSize(260, -1));
  m_link = new wxChoice(this, IDC_LINK, wxDefaultPosition, wxSize(260, -1));
  m_level = new wxChoice(this, IDC_LEVEL);
  m_doors = new wxCheckListBox(this, IDC_DOORS, wxDefaultPosition, wxSize(420, 340));
  m_doors->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));

  auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
  fields->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOORGROUP_GROUP)), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_group, 1, wxEXPAND);
  fields->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOORGROUP_LINK)), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_link, 1, wxEXPAND);
  fields->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LABEL_LEVEL)), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_level, 0);
  fields->AddGrowableCol(1);

  auto* save = new wxButton(this, IDC_SAVE, LoadResString(IDS_LABEL_SAVE));
  auto* saveAs = new wxButton(this, IDC_SAVE_AS, LoadResString(IDS_LABEL_SAVE_AS));
  auto* exportButton = new wxButton(this, IDC_EXPORT, LoadResString(IDS_LABEL_EXPORT));
  auto* importButton = new wxButton(this, IDC_IMPORT, LoadResString(IDS_LABEL_IMPORT));
  auto* exitButton = new wxButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT));
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (wxButton* b : {save, saveAs, exportButton, importButton}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton, 0, wxEXPAND);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(fields, 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(m_doors, 1, wxEXPAND);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 1, wxEXPAND | wxALL, 6);
  body->Add(buttons, 0, wxEXPAND | wxALL, 6);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  SetSizerAndFit(top);

  // Enter closes like Exit.
  exitButton->SetDefault();
  SetEscapeId(wxID_CANCEL);
  SetAffirmativeId(wxID_CANCEL);

  const AreaNames areaNames = AskAreaNames(m_context.areaNames);
  for (int area = 0; area < CClientRecordStore::kDoorAreas; ++area) {
    for (int door = 0; door < 256; ++door) {
      const char16_t* name = m_context.store->GetDoorName(uint8_t(area), uint8_t(door));
      if (name[0] == 0) continue;
      m_doors->Append(DoorEntryText(area, door, areaNames[size_t(area)],
                                    LoadU16Field(name, CClientRecordStore::kDoorNameChars), kEntryGap));
      // Entry k of the check list and element k of m_doorTable must describe the same door, so
      // both grow together and the list must stay unsorted.
      m_doorTable.emplace_back(area, door);
    }
  }
  // Names that could not be read (told by the record store) show empty and are never
  // written: a typed name would store the empty ones over every other.
  m_namesRead = m_context.store->ReadDoorGroupNames(m_names);
  // Group g stands at index g - 1 here, but at index g in the link list, where "END" takes index
  // 0. A link selection is therefore the link number itself, with 0 for no link.
  for (int g = kFirstGroup; g <= kLastGroup; ++g) m_group->Append(GroupName(g));
  m_link->Append("END");
  for (int g = kFirstGroup; g <= kLastLinkEntry; ++g) m_link->Append(GroupName(g));
  for (int level = 0; level < kLevels; ++level) m_level->Append(wxString::Format("%02d", level));

  for (wxWindow* b : {save, saveAs, exportButton}) widgets::EnableWhile(*b, m_context.canWrite);

  Bind(wxEVT_COMBOBOX, &CGroupEdit::OnSelectGroup, this, IDC_GROUP);
  Bind(wxEVT_COMBOBOX_DROPDOWN, &CGroupEdit::OnDropDownGroup, this, IDC_GROUP);
  Bind(wxEVT_BUTTON, &CGroupEdit::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CGroupEdit::OnSaveAs, this, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, &CGroupEdit::OnExportText, this, IDC_EXPORT);
  Bind(wxEVT_BUTTON, &CGroupEdit::OnImportText, this, IDC_IMPORT);
  Bind(wxEVT_BUTTON, &CGroupEdit::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CGroupEdit::OnCloseWindow, this);

  // Comes after the lists and the door table are filled, since it selects and checks by index.
  ShowGroupOnForm();
  Centre();
}

// Valid from group 1 up; group 0 would index before the array.
wxString CGroupEdit::GroupName(int group) const {
  // Entry i of the stored names is the name of group i + 1.
  return LoadU16Field(m_names[group - 1], kDoorGroupNameChars);
}

// Loads the current group from the store over m_record and the controls, so form changes that were
// not stored are lost.
void CGroupEdit::ShowGroupOnForm() {
  std::memcpy(&m_record, m_context.store->GetAreaDoorGroup(*m_context.conn, unsigned(m_currentGroup)),
              sizeof m_record);
  m_group->SetSelection(m_currentGroup - 1);
  // A level outside the list shows no selection and is kept when the form is read.
  m_level->SetSelection(m_record.level < kLevels ? int(m_record.level) : wxNOT_FOUND);
  // The holiday flag shares this byte: 0x85 is link 5 with the flag set.
  const int link = m_record.linkHoliday & kDoorGroupLinkMask;
  m_link->SetSelection(link <= kLastLinkEntry ? link : 0);
  for (size_t k = 0; k < m_doorTable.size(); ++k)
    m_doors->Check(unsigned(k), DoorBit(m_record, m_doorTable[k].first, m_doorTable[k].second));
}

// Takes a renamed group into m_names and both lists, but does not write to the store;
// ReadGroupFromForm() does that when m_namesChanged is set. A selected entry means the box holds a
// listed name, so there is nothing to take.
void CGroupEdit::TakeTypedName() {
  if (m_group->GetSelection() != wxNOT_FOUND) return;
  // One unit of the field is left for the terminating zero.
  const wxString typed = CutToUtf16Units(m_group->GetValue(), kDoorGroupNameChars - 1);
  if (typed == GroupName(m_currentGroup)) return;
  StoreU16Field(m_names[m_currentGroup - 1], kDoorGroupNameChars, typed);
  m_group->SetString(unsigned(m_currentGroup - 1), typed);
  // Group 5 is entry 4 of the group box and entry 5 here. Group 254 has no link entry.
  if (m_currentGroup <= kLastLinkEntry) m_link->SetString(unsigned(m_currentGroup), typed);
  m_namesChanged = true;
}

bool CGroupEdit::ReadGroupFromForm() {
  const int level = m_level->GetSelection();
  if (level != wxNOT_FOUND) m_record.level = uint8_t(level);
  int link = m_link->GetSelection();
  // With nothing selected, the link already in the record is kept.
  if (link == wxNOT_FOUND) link = m_record.linkHoliday & kDoorGroupLinkMask;
  // Tested before the doors and the name are taken, so a refusal leaves those as they were. Entry
  // 200, for instance, does not fit the seven link bits and would run into the holiday flag.
  if (link > kDoorGroupLinkMask) {
    MessageBox(wxString::Format("A group can link only to groups 1 to %d; group %d cannot be linked.",
                                int(kDoorGroupLinkMask), link),
               "Error", MB_OK | MB_ICONERROR);
    return false;
  }
  // A group may not be linked to itself.
  if (link == m_currentGroup) {
    link = 0;
    m_link->SetSelection(0);
  }
  // With 0x85 in the record and link 9 chosen, the flag 0x80 is kept and the byte becomes 0x89.
  m_record.linkHoliday = uint8_t((m_record.linkHoliday & kDoorGroupHolidayBit) | link);
  // Doors without a name have no entry and keep their bits.
  for (size_t k = 0; k < m_doorTable.size(); ++k)
    SetDoorBit(m_record, m_doorTable[k].first, m_doorTable[k].second, m_doors->IsChecked(unsigned(k)));
  // Must run before the selection is set again, because that replaces the typed text with the list
  // entry.
  TakeTypedName();
  m_group->SetSelection(m_currentGroup - 1);
  if (m_namesChanged && !m_namesRead) {
    // Dropping the flag keeps the message from coming back at each later store of the same rename.
    m_namesChanged = false;
    MessageBox("The door group names could not be read: the typed name is not stored, so that the other "
               "names are kept.",
               "Error", MB_OK | MB_ICONERROR);
  }
  // A failed write leaves the flag set, so the next store tries again. The result stays true,
  // because the group's record can be stored without its name.
  if (m_namesChanged && m_context.store->WriteDoorGroupNames(m_names)) m_namesChanged = false;
  return true;
}

bool CGroupEdit::StoreCurrentGroup() {
  // The record is written only when the form could be read, and only a result of 1 counts as
  // stored.
  return ReadGroupFromForm() &&
         m_context.store->WriteAreaDoorGroup(*m_context.conn, unsigned(m_currentGroup), m_record) == 1;
}

void CGroupEdit::OnSelectGroup(wxCommandEvent&) {
  // The new choice is read first, since the box is then set back to the group that is still being
  // stored.
  const int selected = m_group->GetSelection();
  if (selected == wxNOT_FOUND) return;
  // The shown group is stored first; a link that cannot be stored keeps it shown.
  m_group->SetSelection(m_currentGroup - 1);
  if (!StoreCurrentGroup()) return;
  m_currentGroup = selected + 1;
  ShowGroupOnForm();
}

// Picking an entry replaces the text in the box, so a name just typed is taken before the list
// opens.
void CGroupEdit::OnDropDownGroup(wxCommandEvent&) { TakeTypedName(); }

void CGroupEdit::OnSave(wxCommandEvent&) { StoreCurrentGroup(); }

void CGroupEdit::OnSaveAs(wxCommandEvent&) {
  // The database file is filled from the store, so the form has to be stored before the file is
  // written. Cancelling the file dialog does not undo this store.
  if (!StoreCurrentGroup()) return;
  const wxString path =
      m_context.chooseFile(this, {true, "*.grp", "grp", "Door Group Database(*.grp)|*.grp"});
  if (path.empty()) return;
  TextFormError error;
  if (!SaveDoorGroupDatabase(*m_context.store, *m_context.conn, path, m_record, error))
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONERROR);
  ShowGroupOnForm();
}

void CGroupEdit::OnExportText(wxCommandEvent&) {
  const wxString path = m_context.chooseFile(this, {true, "DoorGroup", "txt", kTextWildcard});
  if (path.empty()) return;
  // The stored groups are written, with the area names as the network table has them
  // now; the form stays as it is.
  TextFormError error;
  // m_record goes along as group 0. It holds the form as last loaded or stored, without checks
  // made since then.
  if (!ExportDoorGroupText(*m_context.store, *m_context.conn, path, m_record, AskAreaNames(m_context.areaNames),
                           error))
    AfxMessageBox("Door groups not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CGroupEdit::OnImportText(wxCommandEvent&) {
  const wxString path = m_context.chooseFile(this, {false, "DoorGroup", "txt", kTextWildcard});
  if (path.empty()) return;
  TextFormError error;
  TextFormError stoppedAt;
  if (!ImportDoorGroupText(*m_context.store, *m_context.conn, path, stoppedAt, error)) {
    // The editor's own texts stand alone. A file that cannot be opened changes nothing,
    // the form as the operator left it included.
    const bool notOpened = error.reason.StartsWith(kDoorGroupFileNotOpened);
    const bool own = notOpened || (error.line == 1 && error.reason == "Unknow File Format !");
    AfxMessageBox(own ? error.reason : "Door groups not imported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
    if (notOpened) return;
  } else if (stoppedAt.line > 0) {
    AfxMessageBox(wxString::Format("The door-group import stopped at line %d:\n%s\nThe groups before that "
                                   "line are stored; the group of that line and the rest of the file are not.",
                                   stoppedAt.line, stoppedAt.reason),
                  MB_OK | MB_ICONWARNING);
  }
  // The import may have replaced the shown group, so it is loaded again even after a partial
  // import.
  ShowGroupOnForm();
}

// Leaves without storing: changes since the last store are dropped.
void CGroupEdit::OnCancel(wxCommandEvent&) { PostToolClosed(m_context, EVT_DOORGROUP_CLOSED); }

void CGroupEdit::OnCloseWindow(wxCloseEvent& event) {
  // The window's close box is Exit; without a main window the editor goes itself.
  if (!PostToolClosed(m_context, EVT_DOORGROUP_CLOSED)) event.Skip();
}

}  // namespace vigil
