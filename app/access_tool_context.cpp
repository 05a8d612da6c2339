/*
 * Builds the context that an access-rule tool works with. EntriesOf supplies what differs from
 * tool to tool, and MakeAccessToolContext joins it with the application's store, connection and
 * server link. These are handed over as pointers, so the context owns none of them. Area names and
 * controller families are passed as functions that read the shared network table under its lock at
 * each call.
 */
#include "app/access_tool_context.h"

#include "app/server_link.h"
#include "link/area_node_table.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/frame/ui/maker_links.h"

#include <mutex>
#include <shared_mutex>

namespace vigil {

namespace {

// Entries of the operation access table that allow changes inside the tools.
struct ToolEntries {
  int accessByte;
  const char* manual;
  int faq;  // 0: the tool has no FAQ link
  bool video;  // the video link opens the playlist (false: disabled)
};

ToolEntries EntriesOf(AccessTool tool) {
  switch (tool) {
    case AccessTool::kDoorNames: return {21, "VigilClientSQL_Door Name", 78, false};
    case AccessTool::kDoorGroups: return {5, "VigilClientSQL_Door Groups", 79, false};
    case AccessTool::kTimeZones: return {9, "VigilClientSQL_Time Zone", 80, true};
    case AccessTool::kHolidays: return {13, "VigilClientSQL_Holiday", 81, false};
    case AccessTool::kAntiPassback: return {1, "VigilClientSQL_Check Anti-pass Map", 0, false};
  }
  // Reached only for a value outside the cases above: access byte 0, no manual name and no FAQ.
  return {0, "", 0, false};
}

uint8_t ControllerFamily(int area, int node) {
  std::shared_lock<std::shared_mutex> lock(AreaNodeTableMutex());
  // The lock is already held here, so the null check and the read below see the table in one
  // state. The range checks must come before the indexing; 0 stands for no table as well as for a
  // bad area or node.
  if (!g_pAreaNodeTable || area < 0 || area >= kAreaCount || node < 0 || node >= kNodeSlots) return 0;
  return g_pAreaNodeTable->area[area].NetFamily[node];
}

// Returns copies, so the caller can use the names after the lock is released. Without a table the
// names stay as they were constructed.
AreaNames CurrentAreaNames() {
  AreaNames names;
  std::shared_lock<std::shared_mutex> lock(AreaNodeTableMutex());
  if (!g_pAreaNodeTable) return names;
  for (size_t a = 0; a < names.size(); ++a) names[a] = LoadU16Field(g_pAreaNodeTable->area[a].AreaName);
  return names;
}

}  // namespace

AccessToolContext MakeAccessToolContext(AccessTool tool, wxWindow* mainWindow) {
  CClientApp& app = theApp();
  const ToolEntries entries = EntriesOf(tool);
  const bool chinese = IsChineseSystemLanguage();
  AccessToolContext context;
  context.store = &app;
  context.conn = &app.m_odbc;
  context.areaNames = &CurrentAreaNames;
  // Captures just the access byte. The login and the level table are read at each call, so a tool
  // that stays open follows a change of operator.
  context.canWrite = [accessByte = entries.accessByte] {
    return g_login.HasLevelFor(accessByte, theApp().m_accessLevels);
  };
  context.help.manual = MakerManualUrl(entries.manual, chinese);
  // With category 0 help.faq keeps its default, as for kAntiPassback.
  if (entries.faq != 0) context.help.faq = MakerFaqUrl(entries.faq, chinese);
  context.help.video = entries.video;
  context.mainWindow = mainWindow;
  context.chooseFile = &ChooseFileInDataFolder;
  context.link = &theServerLink().m_jsonClient;
  context.controllerFamily = &ControllerFamily;
  return context;
}

ToolHelpLinks LiftFloorsHelpLinks() {
  const bool chinese = IsChineseSystemLanguage();
  ToolHelpLinks help;
  help.manual = MakerManualUrl("VigilClientSQL_Lift Floor Setting", chinese);
  help.faq = MakerFaqUrl(71, chinese);
  return help;
}

}  // namespace vigil
