/*
 * Connects the event log windows to the rest of the program. RegisterEventLogWindows gives the
 * application the functions that create the log template, save the show state and roll the logs
 * over to a new day. MakeTemplate installs the view context, whose callbacks lead to the store,
 * the login, the server link and the live actions. Most callbacks fetch their object when they are
 * called, so they follow later changes. ShowUserInCardEditor takes a user from an event view to
 * the card editor.
 */
#include "app/event_log_registration.h"

#include "access/user/editor/ui/card_edit.h"
#include "app/live_actions/desktop_event_sound.h"
#include "app/live_actions/program_live_actions.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "attendance/onduty/ui/edit_duty_day.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_frame.h"
#include "eventlog/view/store_event_lookup.h"
#include "link/area_node_table.h"
#include "link/camera/ui/picture_frame.h"
#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/ui/plan_windows.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/login/login_accounts.h"

#include <wx/docview.h>
#include <wx/event.h>
#include <wx/log.h>

#include <memory>

namespace vigil {

namespace {

// The open user and card editor (the window with its title), or null.
CCardEdit* FindCardEditor() {
  // Both the type and the title must match, so a CCardEdit under another title is passed over.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window); editor && editor->GetTitle() == LoadResString(CCardEdit::IDS_TITLE))
      return editor;
  return nullptr;
}

void ShowRowPicture(int year, int month, int day, const EventRowPicture& picture) {
  // The picture is shown only if the picture window already exists; this function does not open
  // one.
  if (CDlgPictureFrame* pictures = CDlgPictureFrame::Find())
    pictures->ShowEventPicture(year, month, day, picture.hour, picture.minute, picture.second, picture.caption,
                               picture.camera, picture.recordIndex);
}

wxDocTemplate* MakeTemplate(wxDocManager& manager) {
  // The context and the show state are set before the template is created, so windows made from it
  // can find both.
  SetEventViewContext(ProgramEventViewContext());
  CMsgFrame::LoadShowState(AppProfile());
  return CreateEventLogTemplate(manager);
}

void RollOver(CClientApp& app, const wxString& dayPath) {
  // Without a template there are no logs to roll over, and the report mode stays as it is.
  if (!app.m_pMsgDocTemplate) return;
  RollEventLogsOver(*app.m_pMsgDocTemplate, dayPath, [&app] { app.m_nReportMode = 0; });
}

LiveActionsContext ProgramLiveActionsContext() {
  // The context keeps a bare pointer to this object, so it must outlive the function. It is
  // constructed before the live actions that use it and is therefore destroyed after them.
  static DesktopEventSound sound;
  LiveActionsContext context;
  context.profile = []() -> Profile& { return AppProfile(); };
  context.store = []() -> CClientRecordStore& { return theApp(); };
  context.connection = []() -> ZOdbcConnection& { return theApp().m_odbc; };
  context.mailAccount = []() -> const MailAccountRecord& { return theApp().m_mailAccount; };
  context.notifyOn = [] { return theApp().m_bLineNotify != 0; };
  context.link = []() -> CJsonClient& { return theServerLink().m_jsonClient; };
  context.table = []() -> const AreaNodeTable* { return g_pAreaNodeTable; };
  context.dialogParent = [] { return theApp().GetTopWindow(); };
  context.sound = &sound;
  context.popup = [](const wxString& title, const wxString& text, const wxString& soundPath) {
    // The pop-up needs the main frame: if the top window is missing or of another type, the
    // message is dropped. The text is set before the notification that uses it.
    if (auto* frame = dynamic_cast<CMainFrame*>(theApp().GetTopWindow())) {
      frame->SetPopupText(title, text, soundPath);
      frame->OnPopupNotify();
    }
  };
  // The plan that the pop-up picture table binds to the event's point comes up.
  context.showEventPlan = [](uint8_t area, uint8_t node, uint32_t point, uint32_t mask) {
    if (wxDocTemplate* plans = theApp().m_pPicDocTemplate) ShowEventPlan(*plans, g_popGraRec, area, node, point, mask);
  };
  // The text goes in as an argument and not as the format, so a percent sign in it is printed as
  // it stands.
  context.reportError = [](const wxString& text) { wxLogError("%s", text); };
  return context;
}

}  // namespace

EventViewContext ProgramEventViewContext() {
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
  // A reconnect may bring another duty type: the windows ask the link at each use.
  context.serverDutyType = [] { return static_cast<int>(theServerLink().m_linkState.m_nServerDutyType); };
  context.liveRecord = MakeLivePunchExport();
  context.operatorHasLevel = [](int accessByte) { return g_login.HasLevelFor(accessByte, theApp().m_accessLevels); };
  context.showUser = &ShowUserInCardEditor;
  context.showEventPicture = &ShowRowPicture;
  context.editDutyDay = &EditDutyDay;
  return context;
}

void ShowUserInCardEditor(int address) {
  if (CCardEdit* editor = FindCardEditor()) {
    // A locked editor keeps its present user. The request is then dropped, and no second editor is
    // opened.
    if (!editor->Locked()) editor->SelectUser(address);
    return;
  }
  wxWindow* frame = theApp().GetTopWindow();
  if (!frame) return;
  // The command as the menu would run it: not while the operator's rights grey it.
  wxUpdateUIEvent state(ID_SET_CARD_EDIT);
  // Asks the frame's own update handlers for the state of the menu entry, so the rule for enabling
  // it stays in one place.
  state.SetEventObject(frame);
  frame->ProcessWindowEvent(state);
  // GetSetEnabled is false when no handler gave an answer, and the command then goes ahead. Only
  // an explicit disable stops it.
  if (state.GetSetEnabled() && !state.GetEnabled()) return;
  wxCommandEvent open(wxEVT_MENU, ID_SET_CARD_EDIT);
  open.SetEventObject(frame);
  frame->ProcessWindowEvent(open);
  // ProcessWindowEvent returns after the handler has run, so the editor is searched for again. If
  // none has opened, the address is dropped.
  if (CCardEdit* editor = FindCardEditor()) editor->SelectUser(address);
}

EventLiveActions& EventLogLiveActions() {
  // Built at the first call and shared by later ones, so the pointer stored in the view context
  // stays valid until the program ends.
  static ProgramLiveActions live(ProgramLiveActionsContext());
  return live;
}

// Has to run before the application creates its event log template, since the factory set here is
// what makes it.
void RegisterEventLogWindows() {
  CClientApp::SetEventLogTemplateFactory(&MakeTemplate);
  CClientApp::SetEventLogShowStateSaver(&CMsgFrame::SaveShowState);
  CClientApp::SetDayRollOverHandler(&RollOver);
}

}  // namespace vigil
