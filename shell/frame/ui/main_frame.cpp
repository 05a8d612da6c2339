#include "shell/frame/ui/main_frame.h"

#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "shell/login/ui/access_dialog.h"
#include "shell/frame/ui/app_icon.h"
#include "shell/frame/ui/help_commands.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/command_rights.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/login/ui/login_dialog.h"
#include "shell/login/login_flow.h"
#include "shell/frame/ui/main_menus.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/login/ui/password_dialog.h"
#include "shell/settings/ui/project_dialog.h"
#include "shell/shell_globals.h"
#include "shell/shell_strings.h"
#include "shell/frame/ui/main_status_bar.h"
#include "shell/frame/ui/tool_windows.h"
#include "shell/frame/ui/tray_icon.h"
#include "shell/frame/ui/window_menu_commands.h"
#include "widgets/input_gate.h"

#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/taskbar.h>
#include <wx/time.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <fcntl.h>
#include <unistd.h>

#include <iterator>
#include <utility>

namespace vigil {

namespace {

constexpr char kMainTitle[] = "VigilClient";
enum StatusPane { kPaneMessage, kPaneCaps, kPaneNum, kPaneClock };

}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame)
  EVT_CLOSE(CMainFrame::OnClose)
  EVT_ICONIZE(CMainFrame::OnIconize)
  EVT_MAXIMIZE(CMainFrame::OnMaximize)
  EVT_TIMER(wxID_ANY, CMainFrame::OnTimer)
  EVT_UPDATE_UI_RANGE(ID_FILE_NEW_PLAN, ID_RUN_PROGRAM, CMainFrame::OnUpdateCommand)
  EVT_MENU(ID_APP_ABOUT_CMD, CMainFrame::OnAbout)
  EVT_MENU(ID_APP_EXIT_CMD, CMainFrame::OnExit)
  EVT_MENU(ID_RUN_PROGRAM, CMainFrame::OnRunProgram)
  EVT_MENU(ID_HELP_LOGIN_AGAIN, CMainFrame::OnLoginAgain)
  EVT_MENU(ID_STOP_SCANNING, CMainFrame::OnStopScanning)
  EVT_MENU(ID_VIEW_TOOLBAR_CMD, CMainFrame::OnToggleToolBar)
  EVT_MENU(ID_VIEW_STATUS_BAR_CMD, CMainFrame::OnToggleStatusBar)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, kMainTitle, wxDefaultPosition,
                          wxSize(1024, 700), wxDEFAULT_FRAME_STYLE),
      m_timer(this),
      m_timerLogic(wxDateTime::Now()) {
  // The close, the roll-over and the logout wait for the dialogs shown from now on.
  WatchNestedWaits();
  const Profile& profile = AppProfile();
  g_autoPopup = profile.GetProfileInt("Settings", "AUTOPOPUP", 1);
  g_abaNum = profile.GetProfileInt("Settings", "ABA_NUM", 0);
  g_mainMinimized = 0;
  g_loggedOutByMinimize = 0;
  m_normalRect = GetRect();
  // The title bar's close while a modal dialog is shown reaches OnClose all the same.
  widgets::TakeCloseRequestsUnderModalDialogs(*this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { OnSizeOrMove(e); });
  // The title names the active document, as its tab does, once the events are handled.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    UpdateFrameTitle();
    e.Skip();
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) { OnSizeOrMove(e); });
  // Connect to the server: the address dialog until a typed address connects (or the
  // operator cancels), then the network table loads with its progress window.
  Bind(wxEVT_MENU, [](wxCommandEvent&) {
    if (CClientApp::ServerLink().connect) CClientApp::ServerLink().connect();
  }, ID_CONNECT_SERVER);
  // Operation rights: the access levels and the mail account, refreshed from storage.
  Bind(wxEVT_MENU, [](wxCommandEvent&) {
    CClientApp& app = theApp();
    CAccess dialog(nullptr, app.m_accessLevels, app.m_mailAccount,
                   AppProfile().GetProfileString("Files", "Access"), IsChineseSystemLanguage(),
                   {[&app](MailAccountRecord& rec) { app.ReadMailAccount(rec); },
                    [&app](const MailAccountRecord& rec) { app.WriteMailAccount(rec); },
                    &CAccess::ChooseAccessFile});
    dialog.ShowModal();
  }, ID_SET_OPERATION_RIGHTS);
  // Change password: the account editor on a copy of the accounts, taken back and
  // written to "Login.dat" after OK.
  Bind(wxEVT_MENU, [](wxCommandEvent&) {
    CPassword dialog(nullptr, g_login.Table(), g_login.m_nCurUser,
                     LoadResString(IDS_USER_NAME_EXISTS), IsChineseSystemLanguage());
    if (dialog.ShowModal() == wxID_OK) TakeEditedAccounts(g_login, dialog.Accounts());
  }, ID_HELP_CHANGE_PASSWORD);
  // Backup and restore, after the tool windows that hold records have closed (each as
  // it closes itself) and the documents that may hold the data files are closed.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    CDlgBackup dialog(this, AppProfile(), IsChineseSystemLanguage(), [this] {
      const wxString leftOpen = CloseWindowsTitledAsking(kRecordToolTitles, std::size(kRecordToolTitles));
      if (leftOpen.empty()) GetDocumentManager()->CloseDocuments(true);
      return leftOpen;
    }, [] { theApp().ReloadAfterRestore(); });
    dialog.ShowModal();
  }, ID_SET_BACKUP);
  // The maker's web site, opened by the desktop's own handler; a handler that fails is
  // named to the operator.
  Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenMakerWebSite(IsChineseSystemLanguage()); }, ID_WEB_SITE);
  // Help: the client's manual, also on F1 and Shift+F1.
  BindHelpCommands(*this);
  BindWindowMenuCommands(*this);
  // The project: the data locations, saved to or loaded from a ".set" file.
  Bind(wxEVT_MENU, [](wxCommandEvent&) {
    CProject dialog(nullptr, AppProfile());
    dialog.ShowModal();
  }, ID_SET_PROJECT);
}

CMainFrame::~CMainFrame() { m_timer.Stop(); }

bool CMainFrame::OnCreate() {
  SetIcons(AppIcons());
  wxStatusBar* status = CreateStatusBar(4);
  if (!status) return false;
  const int widths[4] = {-1, 48, 48, 96};
  status->SetStatusWidths(4, widths);
  SetStatusText(LoadResString(IDS_STATUS_READY), kPaneMessage);
  // The clock shows the time at once, not its "00:00:00" until the first tick.
  UpdateClock();

  SetMenuBar(BuildMainMenuBar());
  wxToolBar* toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  if (!toolBar) return false;
  FillMainToolBar(toolBar);

  m_trayIcon = std::make_unique<CXTTrayIconEx>(*this, [this] { RestoreFromTray(); });
  // A desktop without a notification area still runs the program.
  m_trayIcon->Create(kMainTitle);

  if (!m_timer.StartOnce(MainTimerLogic::MillisecondsToNextTick(wxGetUTCTimeMillis().GetValue()))) return false;
  theApp().m_nBitsPerPixel = wxDisplayDepth();
  return true;
}

void CMainFrame::RestorePlacement(uint32_t showCmd) {
  Profile& profile = AppProfile();
  WindowPlacement placement;
  uint32_t show = showCmd;
  if (ReadWindowPlacement(profile, placement, kMainTitle)) {
    if (showCmd == SW_SHOWNORMAL) show = placement.showCmd;
    placement.showCmd = show;
    WriteWindowPlacement(profile, placement, kMainTitle);
    const wxRect normal(placement.left, placement.top, placement.right - placement.left,
                        placement.bottom - placement.top);
    if (normal.width > 0 && normal.height > 0) {
      SetSize(normal);
      m_normalRect = normal;
    }
  }
  // The window comes up in its state. A window that starts minimised is logged out by
  // its minimise, as any minimise logs out, and asks for the login once it is restored
  // (also when the display shows it at once, minimising nothing).
  const ShowState state = ShowStateOf(show, placement.flags);
  m_bStartsMinimised = state.minimised;
  if (state.maximised) Maximize(true);
  if (state.minimised) Iconize(true);
  Show(true);
  // The first showing asks for a login once the window is on the screen.
  CallAfter([this] {
    m_bFirstShowing = false;
    AskForLogin();
  });
}

WindowPlacement CMainFrame::CurrentPlacement() const {
  WindowPlacement p;
  p.flags = IsMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
  p.showCmd = IsIconized() ? SW_SHOWMINIMIZED : IsMaximized() ? SW_MAXIMIZE : SW_SHOWNORMAL;
  p.left = m_normalRect.GetLeft();
  p.top = m_normalRect.GetTop();
  p.right = m_normalRect.GetRight() + 1;
  p.bottom = m_normalRect.GetBottom() + 1;
  return p;
}

void CMainFrame::UpdateFrameTitle() {
  // The program's name, and the active document window's title in brackets (the
  // document windows are tabs: always shown whole in the frame).
  wxString title = kMainTitle;
  if (const wxMDIChildFrame* active = GetActiveChild(); active && !active->IsBeingDeleted())
    title += " - [" + active->GetTitle() + "]";
  if (GetTitle() != title) SetTitle(title);
}

void CMainFrame::OnSizeOrMove(wxEvent& event) {
  if (IsShown() && !IsMaximized() && !IsIconized()) m_normalRect = GetRect();
  // The window's new place or size: the floor plans draw their backgrounds anew.
  RedrawFloorPlans();
  event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // A modal dialog (the login, About, a message box) or another wait lives on the stack
  // of the code that shows it, often with this window as its parent: end the dialogs and
  // close once the last wait has returned, never destroy the window from under it. A
  // forced close (a signal) cannot be vetoed; not passing the event on keeps the window
  // all the same.
  if (InNestedWait()) {
    CancelModalDialogs();
    if (event.CanVeto()) event.Veto();
    wxWeakRef<CMainFrame> self(this);
    WhenNoWaitIsUnderWay([self] {
      if (self) self->Close(true);
    });
    return;
  }
  // The documents close first (as the base frame would close them): one that refuses
  // keeps the program running, and the work of other threads with it.
  if (wxDocManager* documents = GetDocumentManager(); documents && !documents->CloseDocuments(!event.CanVeto())) {
    event.Veto();
    return;
  }
  for (const std::function<void()>& finish : m_closeFinishers) finish();
  m_closeFinishers.clear();
  WriteWindowPlacement(AppProfile(), CurrentPlacement(), kMainTitle);
  m_timer.Stop();
  // A notice still on the screen, or the tray icon, would keep the program running.
  if (m_trayIcon) {
    m_trayIcon->CloseAllPopups();
    m_trayIcon->RemoveIcon();
    m_trayIcon.release()->Destroy();  // deleted once the current event is done
  }
  event.Skip();
  // The base frame's handling schedules this window's deletion for the next idle time,
  // as the tray icon's was above, and its deletion ends the program; but the toolkit
  // wakes its idle time only when an event arrives, and the wake that this close's own
  // event gave may already be used up (the wait for the worker lets the toolkit draw).
  // Woken here, the deletion comes as soon as this event is done, however quiet the
  // display is.
  wxWakeUpIdle();
}

void CMainFrame::AskForLogin() {
  if (m_bAsking || m_bStartsMinimised) return;
  m_bAsking = true;
  LoginFlowWindow window;
  window.runLoginDialog = [this] {
    CLoginDlg dialog(this, g_login);
    return dialog.ShowModal() == wxID_OK;
  };
  window.hideToTray = [this] { HideToTray(); };
  CClientApp& app = theApp();
  OnMainWindowShown(g_login, app.m_autoLoginUser, app.m_autoLoginPassword, window);
  m_bAsking = false;
}

void CMainFrame::HideToTray() {
  // The minimise logs out at once, within the cancelled login, whose end then
  // clears g_mainMinimized: the window put away does not count as minimised by the
  // operator, so a new event does not bring it back. The toolkit tells of the minimise
  // later, when the display has made it: that news is not a minimise of its own.
  OnMainWindowMinimized(g_login);
  m_bPuttingAway = true;
  Iconize(true);
  // Hidden, the window comes back only through the tray icon. A desktop without a
  // notification area shows no icon, so there the window stays minimised, where the
  // desktop can restore it (and the restore asks for the login again).
  if (wxTaskBarIcon::IsAvailable()) Hide();
}

void CMainFrame::KeepWithWindow(std::shared_ptr<void> owner) {
  m_commandOwners.push_back(std::move(owner));
}

void CMainFrame::FinishBeforeClosing(std::function<void()> finish) {
  m_closeFinishers.push_back(std::move(finish));
}

void CMainFrame::ShowRestored() {
  m_bPuttingAway = false;
  m_bStartsMinimised = false;
  Show(true);
  Iconize(false);
  Raise();
}

void CMainFrame::RestoreFromTray() {
  ShowRestored();
  AskForLogin();
}

void CMainFrame::BringToFront() {
  if (IsBeingDeleted()) return;
  const bool putAway = IsIconized() || !IsShown();
  ShowRestored();
  const std::vector<wxDialog*>& dialogs = ShownModalDialogs();
  wxTopLevelWindow* popup = dialogs.empty() ? nullptr : dialogs.back();
  if (!popup) popup = m_lastPopup.Find();
  if (popup) popup->Raise();
  // The login dialog, when one is due, comes in front of both.
  if (putAway) AskForLogin();
}

void CMainFrame::OnIconize(wxIconizeEvent& event) {
  const bool puttingAway = std::exchange(m_bPuttingAway, false);
  if (event.IsIconized()) {
    if (!puttingAway) OnMainWindowMinimized(g_login);
  } else {
    m_bStartsMinimised = false;
    if (IsShown() && !m_bFirstShowing) AskForLogin();
  }
  event.Skip();
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event) {
  if (!m_bFirstShowing) AskForLogin();
  event.Skip();
}

void CMainFrame::OnTimer(wxTimerEvent&) {
  // Once a second, each tick set for just after the next whole second: set before the
  // work, so that a box the work shows does not stop the clock.
  if (!IsBeingDeleted())
    m_timer.StartOnce(MainTimerLogic::MillisecondsToNextTick(wxGetUTCTimeMillis().GetValue()));
  // Busy work may let this tick come from inside it: then the clock goes on, and what
  // reads or writes the stored data waits for the first tick after the work.
  if (!widgets::IsBusy()) {
    const MainTimerLogic::Actions actions = m_timerLogic.OnTick(wxDateTime::Now());
    if (actions.rollOver) RollOverTo(actions.dayFile);
    if (actions.redrawPlans) RedrawFloorPlans();
    theApp().RetryKeptOperatorEvents();
  }
  UpdateClock();
}

void CMainFrame::RollOverTo(const wxString& dayFile) {
  CClientApp& app = theApp();
  const wxString path = AppProfile().GetProfileString("Files", "Server") + dayFile;
  if (app.m_bDbMode == 0) {
    // The new day's file exists from now on; a failure here is not reported.
    const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  app.RollEventLogsOver(path);
}

void CMainFrame::RedrawFloorPlans() {
  wxDocManager* documents = GetDocumentManager();
  if (!documents) return;
  for (wxDocument* doc : documents->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() != theApp().m_pPicDocTemplate) continue;
    // Each plan view takes an update as the request to draw its background anew.
    doc->UpdateAllViews();
  }
}

void CMainFrame::UpdateEventLogViews() {
  const wxDocTemplate* eventLogs = theApp().m_pMsgDocTemplate;
  if (!eventLogs || !GetDocumentManager()) return;
  for (wxDocument* doc : GetDocumentManager()->GetDocumentsVector())
    if (doc->GetDocumentTemplate() == eventLogs) doc->UpdateAllViews();
}

void CMainFrame::UpdateClock() {
  // The active event window may give the clock's text; else the frame's own time.
  wxUpdateUIEvent clock(ID_INDICATOR_CLOCK);
  clock.SetEventObject(this);
  ProcessWindowEvent(clock);
  SetStatusText(clock.GetSetText() ? clock.GetText() : wxDateTime::Now().Format("%H:%M:%S"), kPaneClock);
  SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAP" : "", kPaneCaps);
  SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", kPaneNum);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (id == ID_VIEW_TOOLBAR_CMD) {
    event.Check(GetToolBar() && GetToolBar()->IsShown());
    return;
  }
  if (id == ID_VIEW_STATUS_BAR_CMD) {
    event.Check(GetStatusBar() && GetStatusBar()->IsShown());
    return;
  }
  CClientApp& app = theApp();
  event.Enable(IsCommandEnabled(id, g_login, app.m_accessLevels, app.m_bDbMode, GetActiveChild() != nullptr));
}

void CMainFrame::OnAbout(wxCommandEvent&) { theApp().OnAppAbout(); }

void CMainFrame::OnExit(wxCommandEvent&) { Close(); }

void CMainFrame::OnRunProgram(wxCommandEvent&) { RestoreFromTray(); }

void CMainFrame::OnLoginAgain(wxCommandEvent&) {
  LoginFlowWindow window;
  window.runLoginDialog = [this] {
    CLoginDlg dialog(this, g_login);
    return dialog.ShowModal() == wxID_OK;
  };
  LoginAgain(g_login, window);
}

void CMainFrame::OnStopScanning(wxCommandEvent&) {
  if (CClientApp::ServerLink().stopPolling) CClientApp::ServerLink().stopPolling();
}

void CMainFrame::OnToggleToolBar(wxCommandEvent&) {
  if (wxToolBar* bar = GetToolBar()) {
    bar->Show(!bar->IsShown());
    SendSizeEvent();
  }
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
  auto* bar = new MainStatusBar(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent&) {
  if (wxStatusBar* bar = GetStatusBar()) {
    bar->Show(!bar->IsShown());
    SendSizeEvent();
  }
}

void CMainFrame::SetPopupText(const wxString& title, const wxString& text, const wxString& soundFile) {
  m_popupTitle = title;
  m_popupText = text;
  m_popupSound = soundFile;
}

void CMainFrame::OnPopupNotify() {
  if (m_trayIcon) m_trayIcon->ShowPopup(m_popupTitle, m_popupText, m_popupSound);
}

}  // namespace vigil
