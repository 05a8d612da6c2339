#include "app/card_edit_context.h"

#include "link/area_node_table.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_globals.h"

#include <mutex>
#include <shared_mutex>

namespace vigil {

namespace {

// The entry of the operation access table that allows changes in the editor.
constexpr int kEditAccessByte = 1;
constexpr int kUserEditorFaq = 82;

AreaNames CurrentAreaNames() {
  AreaNames names;
  std::shared_lock<std::shared_mutex> lock(AreaNodeTableMutex());
  if (!g_pAreaNodeTable) return names;
  for (size_t a = 0; a < names.size(); ++a) names[a] = LoadU16Field(g_pAreaNodeTable->area[a].AreaName);
  return names;
}

}  // namespace

CardEditContext MakeCardEditContext(wxWindow* mainWindow) {
  CClientApp& app = theApp();
  const bool chinese = IsChineseSystemLanguage();
  CardEditContext context;
  context.editor.store = &app;
  context.editor.conn = &app.m_odbc;
  context.editor.abaNumber = g_abaNum != 0;
  context.editor.canEdit = g_login.HasLevelFor(kEditAccessByte, app.m_accessLevels);
  context.editor.limitedCards = g_login.HasRightBit(kRightLimitedCards);
  context.editor.logPinChange = [](const wxString& text) {
    return theApp().AppendOperatorLog(UserEditor::kPinChangeAction, g_login.UserName(g_login.m_nCurUser), text);
  };
  context.areaNames = CurrentAreaNames();
  context.help.manual = MakerManualUrl("VigilClientSQL_User Card Edit", chinese);
  context.help.faq = MakerFaqUrl(kUserEditorFaq, chinese);
  context.mainWindow = mainWindow;
  context.link = &app.m_jsonClient;
  context.table = g_pAreaNodeTable;
  context.deskReaderLibrary = app.m_hidApi.handle;
  context.sendMail = [](const wxString& subject, const wxString& text, const wxString& recipient,
                        const wxString& copyTo, const wxString& attachment) {
    return theApp().SendMail(subject, text, recipient, copyTo, attachment);
  };
  return context;
}

}  // namespace vigil
