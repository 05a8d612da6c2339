/*
 * Keeps a list box of named doors in step with the record store. The row text doubles as the row's
 * key: adding, renaming and removing parse area and door back out of it with ParseDoorEntryText,
 * so whatever EntryText builds must stay parseable. A single edit goes straight to the store and
 * patches one row, while an import rebuilds the list through FillDoorList. Code that changes the
 * rows or the selection itself has to call UpdateButtons afterwards.
 */
#include "access/doorname/door_name_editor.h"

#include "access/doorname/door_name_labels.h"
#include "access/doorname/door_name_text.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/enable_while.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace vigil {

wxDEFINE_EVENT(EVT_DOORNAME_CLOSED, wxCommandEvent);

namespace {
constexpr int kEntryGap = 2;
const char kWildcard[] = "Area Door Name(*.txt)|*.txt|Excel File(*.csv)|*.csv";
// The file dialogs add no extension: a name typed without one is the file's name.
}  // namespace

// Both arguments are moved into members, so the body must read m_context and m_editEntry; the
// parameters are spent by then.
CEditDoorName::CEditDoorName(AccessToolContext context, EditDoorEntryFn editEntry)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(std::move(context)),
      m_editEntry(std::move(editEntry)) {
  if (!m_editEntry) {
    // The entry dialog lists the area names as the network table has them when it opens.
    m_editEntry = [areaNames = m_context.areaNames](wxWindow* parent, DoorNameEntryValues& values) {
      return RunDoorNameEntryDialog(parent, AskAreaNames(areaNames), values);
    };
  }
  // With a default set here, the export and import handlers can call the chooser without testing
  // it first.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;

  m_list = new wxListBox(this, IDC_DOOR_LIST, wxDefaultPosition, wxSize(420, 360));
  // A fixed-pitch font keeps the columns of the entries lined up.
  m_list->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  m_add = new wxButton(this, IDC_ADD, LoadResString(IDS_DOORNAME_ADD));
  m_rename = new wxButton(this, IDC_RENAME, LoadResString(IDS_DOORNAME_RENAME));
  m_remove = new wxButton(this, IDC_REMOVE, LoadResString(IDS_DOORNAME_REMOVE));
  auto* exportButton = new wxButton(this, IDC_EXPORT, LoadResString(IDS_LABEL_EXPORT));
  m_import = new wxButton(this, IDC_IMPORT, LoadResString(IDS_LABEL_IMPORT));
  // Exit carries wxID_CANCEL, so a click and Esc both end in OnCancel.
  auto* exitButton = new wxButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT));

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (wxButton* b : {m_add, m_rename, m_remove, exportButton, m_import}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton, 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(m_list, 1, wxEXPAND | wxALL, 6);
  body->Add(buttons, 0, wxEXPAND | wxALL, 6);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  SetSizerAndFit(top);

  // Enter does nothing here: the window has no default button.
  SetDefaultItem(nullptr);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnAddDoor, this, IDC_ADD);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnRenameDoor, this, IDC_RENAME);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnRemoveDoor, this, IDC_REMOVE);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnExportText, this, IDC_EXPORT);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnImportText, this, IDC_IMPORT);
  Bind(wxEVT_BUTTON, &CEditDoorName::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CEditDoorName::OnCloseWindow, this);
  // The list box sends this event for the operator's own selections, not for SetSelection or Clear
  // called from code.
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_DOOR_LIST);

  FillDoorList();
  // An operator below the tool's level may look and export, not change names.
  for (wxWindow* b : {m_add, m_import}) widgets::EnableWhile(*b, m_context.canWrite);
  Centre();
  // Rename and remove also depend on the selection, so they are set here and not through
  // EnableWhile. Nothing is selected yet, so both start disabled.
  UpdateButtons();
}

// The area indexes the array unchecked and must be 0 to 15.
wxString CEditDoorName::EntryText(int area, int door, const wxString& name, const AreaNames& areaNames) const {
  return DoorEntryText(area, door, areaNames[size_t(area)], name, kEntryGap);
}

// Asks for the area names again on each call, which suits one row. FillDoorList asks once and
// passes them in, as it may build up to 16 * 256 = 4096 rows.
wxString CEditDoorName::EntryText(int area, int door, const wxString& name) const {
  return EntryText(area, door, name, AskAreaNames(m_context.areaNames));
}

// The area names are read from the network table at each rebuild.
void CEditDoorName::FillDoorList() {
  // Clearing drops the selection too, so callers follow with UpdateButtons.
  m_list->Clear();
  const AreaNames areaNames = AskAreaNames(m_context.areaNames);
  // Rows are gathered first and handed over in one call, so the control is not updated once per
  // door.
  wxArrayString entries;
  for (int area = 0; area < CClientRecordStore::kDoorAreas; ++area) {
    for (int door = 0; door < 256; ++door) {
      // A first character of 0 means the door has no name and gets no row.
      const char16_t* name = m_context.store->GetDoorName(uint8_t(area), uint8_t(door));
      if (name[0] != 0)
        entries.Add(EntryText(area, door, LoadU16Field(name, CClientRecordStore::kDoorNameChars), areaNames));
    }
  }
  if (!entries.empty()) m_list->Append(entries);
}

void CEditDoorName::UpdateButtons() {
  const bool selected = m_list->GetSelection() != wxNOT_FOUND;
  m_rename->Enable(selected && m_context.canWrite());
  m_remove->Enable(selected && m_context.canWrite());
}

void CEditDoorName::OnAddDoor(wxCommandEvent&) {
  if (!m_context.canWrite()) return;
  // The proposal moves on even when the operator cancels it.
  if (m_lastDoor != 255) ++m_lastDoor;
  // With m_lastDoor starting at 1, the first proposal is door 2 and, if that is cancelled, the
  // next is 3. After adding area 3, door 10, the proposal is area 3, door 11. Door 255 is proposed
  // again, not passed.
  DoorNameEntryValues values{m_lastArea, m_lastDoor, wxString(), false};
  // OK with an empty name adds nothing.
  if (m_editEntry(this, values) && !values.name.empty()) {
    for (unsigned i = 0; i < m_list->GetCount(); ++i) {
      int area = 0, door = 0;
      // Numbers are compared, not texts, because the name typed now may differ from the one in the
      // row. An entry that does not parse is passed over.
      if (ParseDoorEntryText(m_list->GetString(i), area, door) && area == values.area && door == values.door) {
        MessageBox("Door Existed !", "Error", MB_OK | MB_ICONERROR);
        UpdateButtons();
        return;
      }
    }
    // The new row stands at the end until the next rebuild puts it in area and door order.
    m_list->Append(EntryText(values.area, values.door, values.name));
    m_context.store->SetDoorName(uint8_t(values.area), uint8_t(values.door), values.name);
    m_lastArea = values.area;
    m_lastDoor = values.door;
  }
  UpdateButtons();
}

void CEditDoorName::OnRenameDoor(wxCommandEvent&) {
  // The buttons' state dates from the last UpdateButtons, so the right to write, the selection and
  // the entry are all tested again before anything changes.
  const int index = m_list->GetSelection();
  int area = 0, door = 0;
  if (!m_context.canWrite() || index == wxNOT_FOUND || !ParseDoorEntryText(m_list->GetString(index), area, door))
    return;
  // The name comes from the store because the row text also holds the area name. The closing true
  // makes the entry dialog lock area and door.
  DoorNameEntryValues values{area, door, LoadU16Field(m_context.store->GetDoorName(uint8_t(area), uint8_t(door)),
                                                      CClientRecordStore::kDoorNameChars),
                             true};
  if (!m_editEntry(this, values)) return;
  // An empty name removes the door's name; its entry goes at the next rebuild.
  m_list->SetString(index, EntryText(area, door, values.name));
  // Selecting the row again lets the operator go on working with the same door.
  m_list->SetSelection(index);
  m_context.store->SetDoorName(uint8_t(area), uint8_t(door), values.name);
  UpdateButtons();
}

void CEditDoorName::OnRemoveDoor(wxCommandEvent&) {
  const int index = m_list->GetSelection();
  int area = 0, door = 0;
  if (!m_context.canWrite() || index == wxNOT_FOUND || !ParseDoorEntryText(m_list->GetString(index), area, door))
    return;
  // An empty name is how a door's name is removed; FillDoorList then finds no name and makes no
  // row.
  m_context.store->SetDoorName(uint8_t(area), uint8_t(door), wxString());
  m_list->Delete(index);
  UpdateButtons();
}

void CEditDoorName::OnExportText(wxCommandEvent&) {
  // Exporting changes no names, so canWrite is not asked. The leading true asks for a file to
  // save, where the import passes false.
  const wxString path = m_context.chooseFile(this, {true, "AreaDoorName", "", kWildcard});
  if (path.empty()) return;
  TextFormError error;
  if (!ExportDoorNameText(*m_context.store, path, error)) {
    AfxMessageBox("Door names not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
    return;
  }
  // The beep is the only sign of success.
  Beep(3000, 50);
}

void CEditDoorName::OnImportText(wxCommandEvent&) {
  if (!m_context.canWrite()) return;
  const wxString path = m_context.chooseFile(this, {false, "AreaDoorName", "", kWildcard});
  if (path.empty()) return;
  TextFormError error;
  std::vector<TextFormError> skipped;
  // The file is read whole before the first name is stored, so a false result means the store was
  // not touched. Skipped lines do not fail the import; they only bring the warning below.
  if (!ImportDoorNameText(*m_context.store, path, skipped, error))
    AfxMessageBox("Door names not imported; the stored names are unchanged.\n" + error.Describe(),
                  MB_OK | MB_ICONERROR);
  else if (!skipped.empty())
    AfxMessageBox(wxString::Format("Door names imported; %zu lines were not \"area,door,name\" and were "
                                   "skipped:\n",
                                   skipped.size()) +
                      DescribeSkippedLines(skipped),
                  MB_OK | MB_ICONWARNING);
  // Runs after a failure as well, where it shows the unchanged names again.
  FillDoorList();
  UpdateButtons();
}

// The event is not skipped, so wxDialog's own Cancel handling, which would hide the window, does
// not run. The editor stays up until the main window destroys it.
void CEditDoorName::OnCancel(wxCommandEvent&) { PostToolClosed(m_context, EVT_DOORNAME_CLOSED); }

void CEditDoorName::OnCloseWindow(wxCloseEvent& event) {
  // The window's close box is Exit; without a main window the editor goes itself.
  if (!PostToolClosed(m_context, EVT_DOORNAME_CLOSED)) event.Skip();
}

}  // namespace vigil
