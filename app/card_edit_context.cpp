#include "app/card_edit_context.h"

#include "app/access_tool_context.h"
#include "app/server_link.h"
#include "attendance/salary/ui/salary_dialog.h"
#include "eventlog/report/ui/user_access_door_dialog.h"
#include "eventlog/view/store_event_lookup.h"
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

// The entries of the operation access table that allow changes in the editor, and its
// tool menu and clear button.
constexpr int kEditAccessByte = 1;
constexpr int kToolsAccessByte = 2;
constexpr int kUserEditorFaq = 82;

AreaNames CurrentAreaNames() {
  AreaNames names;
  std::shared_lock<std::shared_mutex> lock(AreaNodeTableMutex());
  if (!g_pAreaNodeTable) return names;
  for (size_t a = 0; a < names.size(); ++a) names[a] = LoadU16Field(g_pAreaNodeTable->area[a].AreaName);
  return names;
}

// The options dialog of the users' access-door report, over the record store.
bool ChooseAccessDoorReport(wxWindow* parent, AccessDoorReportRequest& request) {
  CClientApp& app = theApp();
  DepartmentNames departments{};
  app.ReadDepartments(departments);  // reports its own failure; the list then has empty names
  std::vector<wxString> names;
  for (const auto& name : departments) names.push_back(LoadU16Field(name));
  StoreEventLookup lookup(app, app.m_odbc, g_pAreaNodeTable, g_login);
  CDlgUserAccessDoor dialog(parent, lookup, app.m_bHugeDoorGroupMode != 0, names);
  if (dialog.ShowModal() != wxID_OK) return false;
  const UserAccessDoorChoice& choice = dialog.Choice();
  request.kind = choice.condition;
  request.firstAddress = choice.addressFrom;
  request.lastAddress = choice.addressTo;
  request.firstDoor = choice.firstDoor;
  request.lastDoor = choice.lastDoor;
  request.department = choice.department;
  request.area = choice.area;
  request.door = choice.door;
  request.doorName = choice.doorName;
  return true;
}

}  // namespace

CardEditContext MakeCardEditContext(wxWindow* mainWindow) {
  CClientApp& app = theApp();
  const bool chinese = IsChineseSystemLanguage();
  CardEditContext context;
  context.editor.store = &app;
  context.editor.conn = &app.m_odbc;
  // The card-number form and the operator's rights as they are at each step: the system
  // parameters, a login or logout and the access table change them under the editor.
  context.editor.abaNumber = [] { return g_abaNum != 0; };
  context.editor.canEdit = [] { return g_login.HasLevelFor(kEditAccessByte, theApp().m_accessLevels); };
  context.editor.limitedCards = [] { return g_login.HasRightBit(kRightLimitedCards); };
  context.canUseTools = [] { return g_login.HasLevelFor(kToolsAccessByte, theApp().m_accessLevels); };
  context.editor.logPinChange = [](const wxString& text) {
    return theApp().AppendOperatorLog(UserEditor::kPinChangeAction, g_login.UserName(g_login.m_nCurUser), text);
  };
  context.areaNames = &CurrentAreaNames;
  context.help.manual = MakerManualUrl("VigilClientSQL_User Card Edit", chinese);
  context.help.faq = MakerFaqUrl(kUserEditorFaq, chinese);
  context.liftFloorsHelp = LiftFloorsHelpLinks();
  context.mainWindow = mainWindow;
  context.link = &theServerLink().m_jsonClient;
  context.table = g_pAreaNodeTable;
  context.loadNetwork = [] { theServerLink().m_jsonClient.ConnectAndLoadNetwork(true); };
  context.deskReaderLibrary = app.m_hidApi.handle;
  context.sendMail = [](const wxString& subject, const wxString& text, const wxString& recipient,
                        const wxString& copyTo, const wxString& attachment) {
    return theApp().SendMail(subject, text, recipient, copyTo, attachment);
  };
  context.chooseAccessDoorReport = &ChooseAccessDoorReport;
  context.showUserInSalaryWindow = &ShowUserInOpenSalaryWindow;
  context.storeSalaryWindowForm = &StoreOpenSalaryWindowForm;
  return context;
}

}  // namespace vigil
