#include "app/control_commands.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

#include "app/server_link.h"
#include "link/area_node_table.h"
#include "datastore/records/record_user.h"
#include "eventlog/ui/list_font.h"
#include "link/control/ui/car_stay_dialog.h"
#include "link/control/ui/guest_dialog.h"
#include "link/control/ui/io_control_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"
#include "shell/settings/language_id.h"

namespace vigil {

DirectControlContext ProgramDirectControlContext() {
  DirectControlContext context;
  context.link = []() -> CJsonClient& { return theServerLink().m_jsonClient; };
  context.table = []() -> AreaNodeTable& { return *g_pAreaNodeTable; };
  context.doorName = [](uint8_t area, uint8_t door) {
    if (area >= CClientRecordStore::kDoorAreas) return wxString();
    const char16_t* name = wxGetApp().GetDoorName(area, door);
    return name ? LoadU16Field(name, CClientRecordStore::kDoorNameChars) : wxString();
  };
  context.writeEvent = [](uint8_t code, int node, int reader, int area) {
    g_login.WriteOperatorEvent(code, node, reader, area);
  };
  context.dataFolder = [] { return AppProfile().GetProfileString("Files", "Path"); };
  context.userName = [](int address) {
    UserRecord record{};
    CClientApp& app = wxGetApp();
    return app.ReadUserRecord(app.m_odbc, address, record) ? LoadU16Field(record.name) : wxString();
  };
  context.profile = []() -> Profile& { return AppProfile(); };
  return context;
}

namespace {

// The guest monitor while it is open; destroyed with the main window's commands.
struct GuestMonitorWindow {
  ~GuestMonitorWindow() {
    if (window) window->Destroy();
  }
  wxWeakRef<CDlgGuest> window;
};

// The event lists' font file at `path`, read from its start as the event lists read it.
bool ReadListFontAt(const wxString& path, wxFont& font) {
  ListFontRecord record{};
  if (!ReadListFontFile(path, record)) return false;
  font = FontFromRecord(record);
  return true;
}

// Whether a window titled as the guest monitor is on the screen (a destroyed one waits
// for the next idle time to be deleted and does not count).
bool GuestTitleShown() {
  const wxString title = LoadResString(CDlgGuest::IDS_TITLE);
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetLabel() == title && !window->IsBeingDeleted() &&
        !(wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
      return true;
  return false;
}

}  // namespace

std::shared_ptr<void> BindControlCommands(wxFrame& frame, DirectControlContext context) {
  frame.Bind(
      wxEVT_MENU,
      [context](wxCommandEvent&) {
        CDlgRdrDDC dialog(nullptr, context.link(), context.table(), context.doorName,
                          context.writeEvent, IsChineseSystemLanguage());
        dialog.ShowModal();
      },
      ID_SET_READER_CONTROL);
  frame.Bind(
      wxEVT_MENU,
      [context](wxCommandEvent&) {
        Dlg435EDDC dialog(nullptr, context.link(), context.dataFolder());
        dialog.ShowModal();
      },
      ID_SET_CONTROLLER_NAMES);
  frame.Bind(
      wxEVT_MENU,
      [context](wxCommandEvent&) {
        CDlg_CarStay dialog(nullptr, context.link(), context.profile(), context.userName,
                            std::nullopt);
        dialog.ShowModal();
      },
      ID_SET_PARKING_TIME);
  auto guests = std::make_shared<GuestMonitorWindow>();
  std::weak_ptr<GuestMonitorWindow> guestsWhileBound = guests;
  frame.Bind(
      wxEVT_MENU,
      [&frame, context, guestsWhileBound](wxCommandEvent&) {
        const std::shared_ptr<GuestMonitorWindow> guests = guestsWhileBound.lock();
        if (!guests) return;
        // The open monitor comes to the front; another window of its title keeps a
        // second one from opening and is left where it is.
        if (GuestTitleShown()) {
          if (CDlgGuest* open = guests->window.get()) {
            open->Show();
            open->Raise();
          }
          return;
        }
        GuestMonitorContext monitor;
        monitor.dataFolder = context.dataFolder();
        monitor.userName = context.userName;
        monitor.readListFont = ReadListFontAt;
        // From its close on, the window is going: the next command opens a new one.
        monitor.closed = [guestsWhileBound] {
          if (const auto guests = guestsWhileBound.lock()) guests->window = nullptr;
        };
        guests->window = new CDlgGuest(&frame, std::move(monitor));
        guests->window->Show();
      },
      ID_VIEW_GUESTS);
  return guests;
}

}  // namespace vigil
