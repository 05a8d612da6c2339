/*
 * Links the reader and I/O control dialogs to the program's shared state through a context of
 * callbacks. One function fills the context from the application object, the area table, the login
 * and the profile; the other binds two menu commands that open the dialogs modally. Nothing is
 * looked up until a command runs.
 */
#include "shell/direct_control_commands.h"

#include <wx/frame.h>

#include "link/area_node_table.h"
#include "link/control/ui/io_control_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/command_ids.h"
#include "shell/login_accounts.h"

namespace vigil {

DirectControlContext ProgramDirectControlContext() {
  DirectControlContext context;
  context.link = []() -> CJsonClient& { return wxGetApp().m_jsonClient; };
  // Dereferenced at each call, so the table must exist before the reader command is used.
  context.table = []() -> AreaNodeTable& { return *g_pAreaNodeTable; };
  context.doorName = [](uint8_t area, uint8_t door) {
    // An area at or past kDoorAreas gets an empty name without asking the store.
    if (area >= CClientRecordStore::kDoorAreas) return wxString();
    const char16_t* name = wxGetApp().GetDoorName(area, door);
    return name ? LoadU16Field(name, CClientRecordStore::kDoorNameChars) : wxString();
  };
  context.writeEvent = [](uint8_t code, int node, int reader, int area) {
    return g_login.WriteOperatorEvent(code, node, reader, area);
  };
  context.dataFolder = [] { return AppProfile().GetProfileString("Files", "Path"); };
  return context;
}

void BindDirectControlCommands(wxFrame& frame, DirectControlContext context) {
  // The context is captured by value because the handler outlives this function's parameter.
  frame.Bind(wxEVT_MENU, [context](wxCommandEvent&) {
    CDlgRdrDDC dialog(nullptr, context.link(), context.table(), context.doorName,
                      context.writeEvent);
    dialog.ShowModal();
  }, ID_SET_READER_CONTROL);
  frame.Bind(wxEVT_MENU, [context](wxCommandEvent&) {
    Dlg435EDDC dialog(nullptr, context.link(), context.dataFolder());
    dialog.ShowModal();
  }, ID_SET_CONTROLLER_NAMES);
}

}  // namespace vigil
