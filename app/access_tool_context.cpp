#include "app/access_tool_context.h"

#include "link/area_node_table.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/language_id.h"
#include "shell/login_accounts.h"
#include "shell/maker_links.h"

#include <mutex>
#include <shared_mutex>

namespace vigil {

namespace {

// Entries of the operation access table that allow changes inside the tools.
constexpr int kDoorNameAccessByte = 21;
constexpr int kDoorGroupAccessByte = 5;
constexpr int kDoorNameFaq = 78;
constexpr int kDoorGroupFaq = 79;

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
  const bool doorNames = tool == AccessTool::kDoorNames;
  const bool chinese = IsChineseSystemLanguage();
  AccessToolContext context;
  context.store = &app;
  context.conn = &app.m_odbc;
  context.areaNames = CurrentAreaNames();
  context.canWrite =
      g_login.HasLevelFor(doorNames ? kDoorNameAccessByte : kDoorGroupAccessByte, app.m_accessLevels);
  context.help.manual =
      MakerManualUrl(doorNames ? "VigilClientSQL_Door Name" : "VigilClientSQL_Door Groups", chinese);
  context.help.faq = MakerFaqUrl(doorNames ? kDoorNameFaq : kDoorGroupFaq, chinese);
  context.mainWindow = mainWindow;
  context.chooseFile = &ChooseFileInDataFolder;
  return context;
}

}  // namespace vigil
