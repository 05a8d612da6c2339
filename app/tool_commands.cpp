#include "app/tool_commands.h"

#include "access/common/access_tool_windows.h"
#include "app/access_tool_context.h"
#include "app/control_commands.h"
#include "app/floor_plan_registration.h"
#include "eventlog/msg_doc.h"
#include "link/area_node_table.h"
#include "link/download/ui/download_command.h"
#include "platform/profile.h"
#include "shell/card_text_dialog.h"
#include "shell/client_app.h"
#include "shell/command_ids.h"
#include "shell/language_id.h"
#include "shell/main_frame.h"
#include "shell/system_para_dialog.h"

#include <memory>
#include <vector>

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
  // System parameters: the report windows close first (their figures depend on the
  // parameters); the one-day event lists stay open.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    std::vector<wxDocument*> reports;
    for (wxDocument* document : frame.GetDocumentManager()->GetDocumentsVector()) {
      const auto* events = wxDynamicCast(document, CMsgDoc);
      if (events && events->m_nViewType != 0) reports.push_back(document);
    }
    for (wxDocument* report : reports) {
      if (report->Close()) report->DeleteAllViews();
    }
    CSystemPara dialog(nullptr, AppProfile(), theApp(), IsChineseSystemLanguage());
    dialog.ShowModal();
  }, ID_SET_SYSTEM_PARAMETERS);
  // The layout and schedule of the user text file; the scheduled exports that would
  // reload their times are not built, so nothing is reloaded.
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
    DlgCardTextFormat dialog(nullptr, AppProfile(), IsChineseSystemLanguage(), {});
    dialog.ShowModal();
  }, ID_SET_CARD_TEXT_FORMAT);
  // The floor plans' File-menu commands: a new plan, open a plan.
  BindFloorPlanCommands(frame);
}

}  // namespace vigil
