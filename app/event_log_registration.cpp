#include "app/event_log_registration.h"

#include "app/punch_export_commands.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_frame.h"
#include "eventlog/view/store_event_lookup.h"
#include "eventlog/ui/view_live_actions.h"
#include "link/area_node_table.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/login/login_accounts.h"

#include <wx/docview.h>

#include <memory>

namespace vigil {

namespace {

wxDocTemplate* MakeTemplate(wxDocManager& manager) {
  CClientApp& app = theApp();
  // Lives as long as the program; the decoder of every event view uses it.
  static std::unique_ptr<StoreEventLookup> lookup;
  lookup = std::make_unique<StoreEventLookup>(app, app.m_odbc, g_pAreaNodeTable, g_login);
  EventViewContext context;
  context.store = &app;
  context.lookup = lookup.get();
  context.live = &EventLogLiveActions();
  context.reportMode = [] { return theApp().m_nReportMode; };
  context.setReportMode = [](int mode) { theApp().m_nReportMode = mode; };
  context.serverDutyType = static_cast<int>(app.m_linkState.m_nServerDutyType);
  context.liveRecord = MakeLivePunchExport();
  SetEventViewContext(std::move(context));
  CMsgFrame::LoadShowState(AppProfile());
  return CreateEventLogTemplate(manager);
}

void RollOver(CClientApp& app, const wxString& dayPath) {
  if (!app.m_pMsgDocTemplate) return;
  RollEventLogsOver(*app.m_pMsgDocTemplate, dayPath, [&app] { app.m_nReportMode = 0; });
}

}  // namespace

ViewLiveActions& EventLogLiveActions() {
  static ViewLiveActions live;
  return live;
}

void RegisterEventLogWindows() {
  CClientApp::SetEventLogTemplateFactory(&MakeTemplate);
  CClientApp::SetDayRollOverHandler(&RollOver);
}

}  // namespace vigil
