#include "app/tool_commands.h"

#include "access/common/access_tool_windows.h"
#include "app/access_tool_context.h"
#include "app/control_commands.h"
#include "link/area_node_table.h"
#include "link/download/ui/download_command.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"

#include <memory>

namespace vigil {

void BindToolCommands(CMainFrame& frame) {
  BindControlCommands(frame, ProgramDirectControlContext());
  // The access-rule editors (door names, door groups, time zones, holidays), owned by
  // the window whose commands open them.
  auto accessTools = std::make_shared<AccessToolWindows>(
      frame, ID_SET_DOOR_NAME, ID_SET_DOOR_GROUP,
      [&frame](AccessTool tool) { return MakeAccessToolContext(tool, &frame); });
  accessTools->BindTimeZoneCommand(ID_SET_TIME_ZONE);
  accessTools->BindHolidayCommand(ID_SET_HOLIDAY);
  frame.KeepWithWindow(std::move(accessTools));
  // Download to controllers, with the server's polling paused meanwhile.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    RunDownloadCommand(&frame, theApp().m_jsonClient, theApp(), *g_pAreaNodeTable, AppProfile());
  }, ID_SET_DOWNLOAD);
}

}  // namespace vigil
