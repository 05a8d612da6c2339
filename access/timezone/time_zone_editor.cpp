/*
 * Edits a private copy of the zone table through one set of controls that stand for the record
 * m_zones[m_currentZone]. ShowZoneOnForm moves that record into the controls and ReadZoneFromForm
 * moves it back, so edits to the shown zone live only in the controls until a handler reads them.
 * Handlers that change, store or send the table read the form first; loading a zone file skips
 * that, since the file replaces the table. The list indexes double as stored values, which ties
 * the order of the entries to the record format.
 */
#include "access/timezone/time_zone_editor.h"

#include "access/timezone/time_zone_labels.h"
#include "access/timezone/time_zone_controller_download.h"
#include "access/timezone/time_zone_database_file.h"
#include "link/download/time_zone_frame.h"
#include "widgets/enable_while.h"
#include "widgets/minute_picker.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>

namespace vigil {

wxDEFINE_EVENT(EVT_TIMEZONE_CLOSED, wxCommandEvent);

namespace {

// Both ends are included, and an entry's index is its number minus `first`: a list from 0 gives
// the number directly, a list from 1 needs 1 added to its selection.
wxChoice* NumberList(wxWindow* parent, int id, int first, int last, const char* format) {
  auto* list = new wxChoice(parent, id);
  for (int n = first; n <= last; ++n) list->Append(wxString::Format(format, n));
  return list;
}

// Adds two cells, so each call fills exactly one row of a two-column grid; the control takes the
// width of its cell.
void AddLabelled(wxWindow* parent, wxFlexGridSizer* grid, uint32_t label, wxWindow* control) {
  grid->Add(new wxStaticText(parent, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(control, 1, wxEXPAND);
}

}  // namespace

// The table is read and the start-up path settled before the lists are selected and the form is
// filled, because ShowZoneOnForm needs both the controls and the records.
CTimeZoneEdit::CTimeZoneEdit(AccessToolContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_context(std::move(context)) {
  // With this fallback OnSaveAs and OnExportText can call chooseFile without testing it.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;

  m_zone = NumberList(this, IDC_ZONE, 0, kTimeZoneCount - 1, "%02d");
  // The index of an entry is the link value stored in the record: 0 for "FREE ***", 1 to 63 for a
  // zone, 64 for "__END__". Inserting or reordering entries would change the meaning of stored
  // links.
  m_link = new wxChoice(this, IDC_LINK);
  m_link->Append("FREE ***");
  for (int z = 1; z < kTimeZoneCount; ++z) m_link->Append(wxString::Format("%02d", z));
  m_link->Append("__END__");
  m_level = NumberList(this, IDC_LEVEL, 0, kLevels - 1, "%02d");
  m_holiday = new wxCheckBox(this, IDC_HOLIDAY, LoadResString(IDS_TIMEZONE_HOLIDAY));

  auto* zoneFields = new wxFlexGridSizer(2, wxSize(8, 6));
  AddLabelled(this, zoneFields, IDS_TIMEZONE_ZONE, m_zone);
  AddLabelled(this, zoneFields, IDS_TIMEZONE_LINK, m_link);
  AddLabelled(this, zoneFields, IDS_LABEL_LEVEL, m_level);
  // An empty cell stands in for the label, as the check box carries its own text; this keeps the
  // box in the control column.
  zoneFields->AddSpacer(0);
  zoneFields->Add(m_holiday);

  auto* days = new wxFlexGridSizer(3, wxSize(10, 4));
  days->AddSpacer(0);
  days->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_TIMEZONE_BEGIN)));
  days->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_TIMEZONE_END)));
  // One index d serves the picker arrays, the control ids, the weekday labels and zone.day, so all
  // four must keep the same weekday order.
  for (int d = 0; d < 7; ++d) {
    m_start[d] = new widgets::MinutePicker(this, IDC_FIRST_START + d);
    m_stop[d] = new widgets::MinutePicker(this, IDC_FIRST_STOP + d);
    days->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LABEL_WEEKDAY_FIRST + uint32_t(d))), 0, wxALIGN_CENTER_VERTICAL);
    days->Add(m_start[d]);
    days->Add(m_stop[d]);
  }

  m_area = new wxChoice(this, IDC_AREA);
  const AreaNames areaNames = AskAreaNames(m_context.areaNames);
  // An area without a name shows its two-digit number. The index remains the area number either
  // way, and OnDownload relies on that.
  for (int a = 0; a < kAreas; ++a) {
    const wxString& name = areaNames[size_t(a)];
    m_area->Append(name.empty() ? wxString::Format("%02d", a) : name);
  }
  m_node = NumberList(this, IDC_NODE, 1, kNodes, "%03d");
  m_zoneFile = new wxChoice(this, IDC_ZONE_FILE);
  m_progress = new wxGauge(this, IDC_PROGRESS, kTimeZoneCount, wxDefaultPosition, wxSize(-1, 14));

  auto* target = new wxFlexGridSizer(2, wxSize(8, 6));
  AddLabelled(this, target, IDS_TIMEZONE_AREA, m_area);
  AddLabelled(this, target, IDS_TIMEZONE_NODE, m_node);
  AddLabelled(this, target, IDS_TIMEZONE_ZONE_FILE, m_zoneFile);
  target->AddGrowableCol(1);

  using widgets::NewIconButton;
  auto* save = NewIconButton(this, IDC_SAVE, LoadResString(IDS_LABEL_SAVE), kIconSave);
  auto* saveAs = NewIconButton(this, IDC_SAVE_AS, LoadResString(IDS_LABEL_SAVE_AS), kIconSaveAs);
  auto* exportButton = NewIconButton(this, IDC_EXPORT, LoadResString(IDS_LABEL_TEXT_FILE), kIconTextFile);
  auto* download = NewIconButton(this, IDC_DOWNLOAD, LoadResString(IDS_TIMEZONE_DOWNLOAD), kIconDownload);
  auto* exitButton = NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kIconExit);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (wxWindow* b : {save, saveAs, exportButton, download}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton, 0, wxEXPAND);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(target, 0, wxEXPAND | wxBOTTOM, 8);
  right->Add(m_progress, 0, wxEXPAND | wxBOTTOM, 8);
  right->Add(buttons, 1, wxEXPAND);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(zoneFields, 0, wxBOTTOM, 10);
  left->Add(days, 0);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 0, wxALL, 8);
  body->Add(right, 1, wxEXPAND | wxALL, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  SetSizerAndFit(top);

  // Enter does nothing; Esc is Exit.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  // The record store reports a table it cannot read; the editor then shows empty zones.
  if (!m_context.store->ReadTimeZones(m_zones)) std::memset(m_zones, 0, sizeof m_zones);
  // This path only selects an entry in the file list; the table on show stays the record store's
  // until an entry is chosen. The fallback appends the file name directly to "Path", which
  // therefore has to end with a separator.
  m_zoneFilePath = AppProfile().GetProfileString("Files", "TimeZone");
  if (m_zoneFilePath.empty()) m_zoneFilePath = AppProfile().GetProfileString("Files", "Path") + "Default.zon";
  const wxFileName startPath(m_zoneFilePath);
  m_zoneFolder = startPath.GetPath();
  m_zoneExtension = startPath.GetExt();
  FillZoneFileList();

  // Setting a selection from code sends no wxEVT_CHOICE, so the form is filled by the explicit
  // ShowZoneOnForm call below. The index equals the zone number: m_currentZone 1 selects "01".
  m_zone->SetSelection(m_currentZone);
  m_area->SetSelection(0);
  m_node->SetSelection(0);
  m_progress->SetValue(0);

  // These four buttons store, write or send the table and depend on canWrite; Exit is left out so
  // that a user without that right can still leave.
  for (wxWindow* b : {save, saveAs, download, exportButton}) widgets::EnableWhile(*b, m_context.canWrite);

  // Command events travel up from the control to the dialog, so binding here with the control's id
  // is enough.
  Bind(wxEVT_CHOICE, &CTimeZoneEdit::OnSelectZone, this, IDC_ZONE);
  Bind(wxEVT_CHOICE, &CTimeZoneEdit::OnSelectLink, this, IDC_LINK);
  Bind(wxEVT_CHOICE, &CTimeZoneEdit::OnSelectZoneFile, this, IDC_ZONE_FILE);
  Bind(wxEVT_BUTTON, &CTimeZoneEdit::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CTimeZoneEdit::OnSaveAs, this, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, &CTimeZoneEdit::OnExportText, this, IDC_EXPORT);
  Bind(wxEVT_BUTTON, &CTimeZoneEdit::OnDownload, this, IDC_DOWNLOAD);
  Bind(wxEVT_BUTTON, &CTimeZoneEdit::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CTimeZoneEdit::OnCloseWindow, this);

  Centre();
  ShowZoneOnForm();
  m_zone->SetFocus();
}

// Refills the list from the start-up folder and selects the file of m_zoneFilePath by name. If
// that file is not in the folder, nothing is selected.
void CTimeZoneEdit::FillZoneFileList() {
  const wxFileName current(m_zoneFilePath);
  wxArrayString names;
  wxDir folder(m_zoneFolder);
  wxString name;
  // The extension matches in any letter case ("NIGHT.ZON" is a zone file as "Night.zon"
  // is), and the list is in alphabetical order whatever the case.
  const wxString pattern = (m_zoneExtension.empty() ? wxString("*") : "*." + m_zoneExtension).Lower();
  // GetFirst is reached only for a folder that opened; otherwise the list ends up empty. The file
  // specification stays empty so that the match below, on the lower-cased name, decides.
  for (bool found = folder.IsOpened() && folder.GetFirst(&name, wxEmptyString, wxDIR_FILES); found;
       found = folder.GetNext(&name))
    if (name.Lower().Matches(pattern)) names.Add(name);
  names.Sort(wxDictionaryStringSortAscending);
  m_zoneFile->Set(names);
  // The comparison ignores case, so where two names differ only in case the later one in the
  // sorted list ends up selected.
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k].Upper() == current.GetFullName().Upper()) m_zoneFile->SetSelection(int(k));
}

void CTimeZoneEdit::ShowZoneOnForm() {
  const TimeZoneRecord& zone = m_zones[m_currentZone];
  // Byte 0 of the record holds the holiday bit and the link together: 133 is 128 + 5, which ticks
  // the box and selects link "05".
  m_holiday->SetValue((zone.linkHoliday & kTimeZoneHolidayBit) != 0);
  // A level outside the list shows no selection and is kept when the form is read.
  m_level->SetSelection(zone.level < kLevels ? int(zone.level) : wxNOT_FOUND);
  const int link = zone.linkHoliday & kTimeZoneLinkMask;
  // A link of 65 or more has no entry and shows no selection; ReadZoneFromForm then keeps it.
  m_link->SetSelection(link < kLinkEntries ? link : wxNOT_FOUND);
  for (int d = 0; d < 7; ++d) {
    m_start[d]->SetMinutes(zone.day[d][0]);
    m_stop[d]->SetMinutes(zone.day[d][1]);
  }
}

// Writes the controls into the zone they were filled from. It must run before m_currentZone
// changes, or the edits would land in another zone.
void CTimeZoneEdit::ReadZoneFromForm() {
  TimeZoneRecord& zone = m_zones[m_currentZone];
  const int link = m_link->GetSelection();
  const int keptLink = zone.linkHoliday & kTimeZoneLinkMask;
  // The byte is rebuilt from both parts, so changing the box cannot disturb the link. With no link
  // selected the old one is carried over: a stored 70 stays 70 while the holiday bit follows the
  // box.
  zone.linkHoliday = uint8_t((link == wxNOT_FOUND ? keptLink : link) | (m_holiday->GetValue() ? kTimeZoneHolidayBit : 0));
  if (m_level->GetSelection() != wxNOT_FOUND) zone.level = uint8_t(m_level->GetSelection());
  for (int d = 0; d < 7; ++d) {
    zone.day[d][0] = m_start[d]->Minutes();
    zone.day[d][1] = m_stop[d]->Minutes();
  }
}

// The list already shows the new zone when this runs, but m_currentZone still names the old one.
// Reading the form first therefore saves the edits to the zone being left.
void CTimeZoneEdit::OnSelectZone(wxCommandEvent&) {
  ReadZoneFromForm();
  m_currentZone = m_zone->GetSelection();
  ShowZoneOnForm();
}

void CTimeZoneEdit::OnSelectLink(wxCommandEvent&) {
  // A zone may not be linked to itself.
  if (m_link->GetSelection() == m_currentZone) m_link->SetSelection(0);
}

// A file of the wrong length reports an error and still leaves 64 zeroed zones in the table, so
// the caller has to refresh the form whatever the outcome.
void CTimeZoneEdit::LoadZoneFile() {
  TextFormError error;
  if (!LoadTimeZoneDatabase(m_zoneFilePath, m_zones, error))
    AfxMessageBox(error.Describe(), MB_OK | MB_ICONERROR);
}

// The form is deliberately not read: its edits belong to the table being replaced, and reading
// them after the load would overwrite a zone from the file. The same zone number stays on show.
void CTimeZoneEdit::OnSelectZoneFile(wxCommandEvent&) {
  const int k = m_zoneFile->GetSelection();
  if (k == wxNOT_FOUND) return;
  m_zoneFilePath = wxFileName(m_zoneFolder, m_zoneFile->GetString(unsigned(k))).GetFullPath();
  LoadZoneFile();
  ShowZoneOnForm();
}

void CTimeZoneEdit::OnSave(wxCommandEvent&) {
  ReadZoneFromForm();
  // The record store reports its own failures.
  m_context.store->WriteTimeZones(m_zones);
}

void CTimeZoneEdit::OnSaveAs(wxCommandEvent&) {
  // The form is taken in before the file is chosen, so cancelling writes no file but leaves the
  // edits in the table.
  ReadZoneFromForm();
  const wxString path = m_context.chooseFile(this, {true, "*.zon", "zon", "TimeZone Database(*.zon)|*.zon"});
  if (path.empty()) return;
  m_zoneFilePath = path;
  TextFormError error;
  if (!SaveTimeZoneDatabase(m_zones, path, error))
    AfxMessageBox("Time zones not saved.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CTimeZoneEdit::OnExportText(wxCommandEvent&) {
  const wxString path =
      m_context.chooseFile(this, {true, "TimeZone.txt", "txt", "TimeZone Text File(*.txt)|*.txt"});
  if (path.empty()) return;
  // The table is written as it stands; the shown zone's edits join it on a zone change,
  // Save, Save as or Download.
  TextFormError error;
  if (!ExportTimeZoneText(m_zones, path, error))
    AfxMessageBox("Time zones not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CTimeZoneEdit::OnDownload(wxCommandEvent&) {
  const int area = m_area->GetSelection();
  // Nodes are listed from 1, so index 0, "001", gives node 1; the area needs no such step.
  const int node = m_node->GetSelection() + 1;
  // Both are required: the link carries the table, and the controller family decides how many
  // zones the target can take.
  if (!m_context.link || !m_context.controllerFamily) {
    AfxMessageBox("No server link: the time zones cannot be sent.", MB_OK | MB_ICONERROR);
    return;
  }
  // The narrowing loses nothing for a selected entry: areas run from 0 to 15 and nodes from 1 to
  // 254.
  const ZoneDownloadTarget target{uint8_t(area), uint8_t(node), m_context.controllerFamily(area, node)};
  // A controller that keeps no zones is refused before the form is taken into the table;
  // any other download takes it in and stores the table first.
  if (TimeZoneCapacity(target.family) != 0) ReadZoneFromForm();
  // The first callback receives the number of steps and restarts the bar, the second advances it
  // by one. The cap at the range keeps a surplus step from setting a value the gauge does not
  // have.
  const ZoneDownloadProgress shown{[this](int count) {
                                     m_progress->SetRange(count);
                                     m_progress->SetValue(0);
                                   },
                                   [this] {
                                     m_progress->SetValue(std::min(m_progress->GetValue() + 1, m_progress->GetRange()));
                                     m_pace.Changed(*m_progress);
                                   }};
  DownloadZoneTable(*m_context.link, *m_context.store, m_zones, target, shown);
  m_pace.Flush();
}

// Only posts the request; the dialog still exists when this handler returns.
void CTimeZoneEdit::OnCancel(wxCommandEvent&) { PostToolClosed(m_context, EVT_TIMEZONE_CLOSED); }

void CTimeZoneEdit::OnCloseWindow(wxCloseEvent& event) {
  // The window's close box is Exit; without a main window the editor goes itself.
  if (!PostToolClosed(m_context, EVT_TIMEZONE_CLOSED)) event.Skip();
}

}  // namespace vigil
