#include "app/punch_export_commands.h"

#include "attendance/export/punch_export_drivers.h"
#include "attendance/export/store_punch_lookup.h"
#include "attendance/export/ui/punch_export_strings.h"
#include "attendance/export/ui/time_att_para_dialog.h"
#include "link/area_node_table.h"
#include "platform/message_box.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/login/login_accounts.h"
#include "shell/settings/language_id.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdint>
#include <memory>
#include <unistd.h>

namespace vigil {

namespace {

void ReportLater(const wxString& text) {
  wxTheApp->CallAfter([text] { AfxMessageBox(text, MB_ICONWARNING); });
}

// The parameters dialog first; its convert button saves the period that is converted.
bool AskParameters() {
  CClientApp& app = theApp();
  DepartmentNames departments = {};
  // Without the department table the list shows empty names; the operator is told.
  if (!app.ReadDepartments(departments))
    AfxMessageBox("The department names cannot be read; the department list shows none.", MB_ICONWARNING);
  CTimeAttPara dialog(
      nullptr, AppProfile(), app.m_attPara,
      [&app](uint8_t area, uint8_t door) {
        return LoadU16Field(app.GetDoorName(area, door), CClientRecordStore::kDoorNameChars);
      },
      [&departments](int index) { return LoadU16Field(departments[index]); }, IsChineseSystemLanguage());
  return dialog.ShowModal() == wxID_OK;
}

void RunManualConversion() {
  if (!AskParameters()) return;
  Profile& profile = AppProfile();
  const PunchDay start{profile.GetProfileInt("Settings", "YearStr", 2024),
                       profile.GetProfileInt("Settings", "MonthStr", 1),
                       profile.GetProfileInt("Settings", "DayStr", 1)};
  const PunchDay end{profile.GetProfileInt("Settings", "YearEnd", 2024),
                     profile.GetProfileInt("Settings", "MonthEnd", 1),
                     profile.GetProfileInt("Settings", "DayEnd", 5)};
  CClientApp& app = theApp();
  StorePunchLookup lookup(app, app.m_odbc, g_pAreaNodeTable);
  // The conversion's rows are one round: each area's door names are read once.
  const StoreNameRound names(app);
  wxBusyCursor busy;
  const PunchConversionResult result =
      ConvertPunchRange(ProgramPunchExportSemaphore(), app.m_attPara, lookup,
                        PunchEventSource{app.m_bDbMode, &app.m_odbc}, start, end);
  const wxString message = PunchConversionMessage(result);
  if (!message.empty()) AfxMessageBox(message, result.status == PunchConversionResult::Done ? MB_ICONWARNING : MB_OK);
}

// The byte of the operation access table that the conversion needs.
constexpr int kConversionAccessByte = 28;

// The conversion's menu item goes after the reports of the File menu.
void AddMenuItem(CMainFrame& frame) {
  wxMenuBar* bar = frame.GetMenuBar();
  if (!bar) return;
  wxMenu* file = nullptr;
  wxMenuItem* reports = bar->FindItem(ID_FILE_SEARCH_REPORT, &file);
  if (!reports || !file) return;
  const size_t count = file->GetMenuItemCount();
  for (size_t position = 0; position < count; ++position)
    if (file->FindItemByPosition(position) == reports) {
      file->Insert(position + 1, ID_TIME_CLOCK_CONVERT, LoadResString(IDS_ATTPARA_MENU));
      return;
    }
}

}  // namespace

wxString ProgramPunchExportSemaphore() {
  // One program runs per settings file: the name carries the file's path (as a short
  // FNV-1a hash; semaphore names are short), so a second program with settings of its own
  // does not remove or share this one's semaphore.
  const wxScopedCharBuffer path = AppProfile().Path().utf8_str();
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < path.length(); ++i) hash = (hash ^ uint8_t(path.data()[i])) * 16777619u;
  return wxString::Format("%s.%u.%08x", kPunchExportSemaphore, static_cast<unsigned>(::getuid()), hash);
}

std::function<void(const EventRecord&, int, int, int)> MakeLivePunchExport() {
  struct LiveExport {
    bool failing = false;
    // The switch, read again only when a profile has changed since: a burst brings
    // thousands of records a second.
    bool on = false;
    uint64_t onChanges = UINT64_MAX;
  };
  auto state = std::make_shared<LiveExport>();
  return [state](const EventRecord& record, int year, int month, int day) {
    if (const uint64_t changes = ProfileChangeCount(); changes != state->onChanges) {
      state->on = AppProfile().GetProfileInt("Settings", "ATT_CHK_IMMTEXT", 0) == 1;
      state->onChanges = changes;
    }
    if (!state->on) return;
    CClientApp& app = theApp();
    StorePunchLookup lookup(app, app.m_odbc, g_pAreaNodeTable);
    wxString error;
    const LiveExportResult result =
        ExportLivePunch(ProgramPunchExportSemaphore(), app.m_attPara, lookup, record, {year, month, day}, error);
    if (result == LiveExportResult::Written) state->failing = false;
    if (result != LiveExportResult::Failed && result != LiveExportResult::Skipped) return;
    if (!state->failing) ReportLater(error);
    state->failing = true;
  };
}

void BindPunchExportCommands(CMainFrame& frame) {
  // A semaphore left taken by a program that ended while exporting would block every
  // export: the main window starts a fresh one (one program runs per operator).
  const wxString name = ProgramPunchExportSemaphore();
  NamedSemaphore::Remove(name);
  auto semaphore = std::make_shared<NamedSemaphore>();
  if (!semaphore->Create(name, 1))
    AfxMessageBox("The punch export semaphore cannot be created: " + semaphore->LastError(), MB_ICONWARNING);
  frame.KeepWithWindow(semaphore);
  AddMenuItem(frame);
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { RunManualConversion(); }, ID_TIME_CLOCK_CONVERT);
  frame.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
    event.Enable(g_login.HasLevelFor(kConversionAccessByte, theApp().m_accessLevels));
  }, ID_TIME_CLOCK_CONVERT);
}

}  // namespace vigil
