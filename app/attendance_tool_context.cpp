/*
 * Builds the context shared by the work-time tools, with pointers to the application's store and
 * connection. Area names, server link and controller family are not set here and keep their
 * defaults, so code using this context must not count on them.
 */
#include "app/attendance_tool_context.h"

#include "shell/client_app.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/frame/ui/maker_links.h"

namespace vigil {

namespace {
// The entry of the operation access table that allows storing and exporting shifts.
constexpr int kWorkTimeAccessByte = 17;
constexpr int kAttendanceFaqCategory = 66;
}  // namespace

AccessToolContext MakeWorkTimeToolContext(wxWindow* mainWindow) {
  CClientApp& app = theApp();
  const bool chinese = IsChineseSystemLanguage();
  AccessToolContext context;
  context.store = &app;
  context.conn = &app.m_odbc;
  // Evaluated at each call, so a login or a changed level table takes effect while the tool is
  // open.
  context.canWrite = [] { return g_login.HasLevelFor(kWorkTimeAccessByte, theApp().m_accessLevels); };
  context.help.manual = MakerManualUrl("VigilClientSQL_Attendance Shift Setting", chinese);
  context.help.faq = MakerFaqUrl(kAttendanceFaqCategory, chinese);
  context.mainWindow = mainWindow;
  context.chooseFile = &ChooseFileInDataFolder;
  return context;
}

}  // namespace vigil
