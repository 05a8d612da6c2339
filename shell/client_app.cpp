#include "shell/client_app.h"

#include "platform/dialog_message_sink.h"
#include "platform/message_box.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "shell/frame/ui/about_dialog.h"
#include "shell/frame/child_show_state.h"
#include "shell/communication_libraries.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/settings/ui/odbc_connector_dialog.h"
#include "shell/operator_event.h"
#include "shell/operator_log.h"
#include "shell/shell_globals.h"
#include "shell/show_request.h"
#include "shell/settings/startup_config.h"
#include "shell/settings/storage_mode.h"
#include "shell/frame/window_placement.h"
#include "widgets/keep_drawn.h"

#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace vigil {

namespace {

CClientApp::TemplateFactory g_planTemplateFactory = nullptr;
CClientApp::TemplateFactory g_eventLogTemplateFactory = nullptr;
CClientApp::ShowStateSaver g_eventLogShowStateSaver = nullptr;
CClientApp::DayRollOverHandler g_dayRollOverHandler = nullptr;
CClientApp::MainFrameCommandBinder g_mainFrameCommandBinder = nullptr;

// Set while static objects are still being made (the program registers its hooks then),
// so it is made on first use.
ServerLinkHooks& ServerLinkHooksSet() {
  static ServerLinkHooks hooks;
  return hooks;
}

// Byte of the operation access table that today's event log needs.
constexpr int kTodayLogAccessByte = 32;

// The folder of the running program, followed by `fileName`.
wxString GetModuleFolderPath(const wxString& fileName) {
  return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_SEPARATOR) + fileName;
}

}  // namespace

void CClientApp::SetPlanTemplateFactory(TemplateFactory factory) { g_planTemplateFactory = factory; }
void CClientApp::SetEventLogTemplateFactory(TemplateFactory factory) { g_eventLogTemplateFactory = factory; }
void CClientApp::SetEventLogShowStateSaver(ShowStateSaver saver) { g_eventLogShowStateSaver = saver; }
void CClientApp::SetDayRollOverHandler(DayRollOverHandler handler) { g_dayRollOverHandler = handler; }
void CClientApp::SetMainFrameCommandBinder(MainFrameCommandBinder binder) {
  g_mainFrameCommandBinder = binder;
}
void CClientApp::SetServerLinkHooks(ServerLinkHooks hooks) { ServerLinkHooksSet() = std::move(hooks); }
const ServerLinkHooks& CClientApp::ServerLink() { return ServerLinkHooksSet(); }

CClientApp::CClientApp() = default;

CClientApp::~CClientApp() = default;

bool CClientApp::OnInit() {
  // The framework's own command-line parsing is not used: the two words are the login.
  if (!InitInstance()) {
    ExitInstance();
    return false;
  }
  return true;
}

int CClientApp::OnExit() { return ExitInstance(); }

bool CClientApp::Fail(const wxString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  ReleaseStartup();
  return false;
}

bool CClientApp::FailNumbered(int number) {
  MessageBox(StartupFailureText(static_cast<StartupFailure>(number), AppProfile().Path()),
             wxString(), MB_OK);
  ReleaseStartup();
  return false;
}

void CClientApp::ReleaseStartup() {
  if (m_hidApi.handle) dlclose(m_hidApi.handle);
  m_hidApi = HidApiEntries{};
  FreeLanguageLibrary();
  if (ServerLink().stop) ServerLink().stop();
}

void CClientApp::LoadHidApi() {
  if (m_hidApi.handle) return;
  void* handle = dlopen(GetModuleFolderPath("HIDApi.so").utf8_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return;  // no desk card reader
  m_hidApi.handle = handle;
  m_hidApi.HIDDeviceExist = dlsym(handle, "HIDDeviceExist");
  m_hidApi.SetFeature = dlsym(handle, "SetFeature");
  m_hidApi.GetFeature = dlsym(handle, "GetFeature");
  m_hidApi.OpenFirstHIDDevice = dlsym(handle, "OpenFirstHIDDevice");
  m_hidApi.OpenNextHIDDevice = dlsym(handle, "OpenNextHIDDevice");
  m_hidApi.CloseHIDDevice = dlsym(handle, "CloseHIDDevice");
}

void CClientApp::InstallTerminationHandler() {
  // A session ending (SIGTERM, SIGHUP) or an interrupt closes the main window as the
  // operator would, so the logout is written and the settings are saved. Dialogs and
  // message boxes on the screen are ended; from now on nobody may be there to answer,
  // so later messages (a logout that cannot be stored) go to standard error instead of
  // holding the close up.
  auto closeMain = [](int) {
    SetMessageSink(ReportAsClosedOnStandardError);
    const auto close = [] {
      if (CMainFrame* frame = wxGetApp().MainFrame()) frame->Close(true);
      else wxGetApp().ExitMainLoop();
    };
    // Busy work lets the toolkit draw from inside it, where the signal is seen too: the
    // close comes once the work has ended, never from under it.
    if (widgets::IsBusy()) wxGetApp().CallAfter(close);
    else close();
  };
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) SetSignalHandler(signal, closeMain);
}

bool CClientApp::InitInstance() {

  SetAppName("VigilClient");
  // Before the first dialog: what deletes windows waits while one is shown.
  WatchNestedWaits();
  // Unattended runs (tests, scripts) answer every message box and log on standard error.
  if (std::getenv("VIGIL_UNATTENDED")) delete wxLog::SetActiveTarget(new wxLogStderr);
  else InstallDialogMessageSink();
  Profile& profile = AppProfile();

  if (!StartCommunicationLibraries()) return Fail(kNetworkInitFailedText);
  m_bLibrariesStarted = true;

  if (const wxString refusal = AcquireProgramLock(m_instanceLock, profile.Path()); !refusal.empty())
    return Fail(refusal);

  LoadHidApi();

  wxString dataFolder;
  if (!PrepareDataFolder(profile, dataFolder)) {
    return Fail(LoadResString(kIdsDataFolderMissing) + "\n" +
                MissingSettingText("Files", "Path", profile.Path()));
  }
  m_bLineNotify = profile.GetProfileInt("Settings", "AppLineNotify", 0);
  LoadChosenLanguage(dataFolder, ChooseLanguageLibrary(profile, SystemLanguageId()),
                     [](const wxString& path) { return LoadLanguageLibrary(path); });
  wxSetWorkingDirectory(dataFolder);

  // The wait cursor shows while the settings, the server's tables and the store load.
  std::optional<wxBusyCursor> busy(std::in_place);
  LoadAttendanceSettings();

  if (ServerLink().start) {
    if (const int failure = ServerLink().start(*this, profile)) return FailNumbered(failure);
  }

  m_pStartupUi = this;
  const int mode = ConnectDatabase();
  if (mode == kConnectEndProgram) {
    ReleaseStartup();
    return false;
  }
  m_bDbMode = mode;
  if (m_bDbMode == 1) {
    m_pDbEngine->UseDatabase(m_odbc);
    m_pDbEngine->CheckAndUpgradeSchema(m_odbc);
  }
  g_login.SetEventStore(&m_eventTarget);
  if (!InitDataStore()) return FailNumbered(0x10);
  // Operator events kept while they could not be written (the database could not be
  // reached, the event folder's disk was full; the last run's logout among them) go to
  // "Eventlog" or their day files before this run writes any.
  m_eventTarget.SetPendingFile(g_login.m_strDataFolder + kPendingOperatorEventsFile);
  m_eventTarget.SetEventFolder(g_login.m_strEventFolder);
  m_eventTarget.WritePendingEvents();

  busy.reset();
  LoadChildShowState(profile);

  m_pDocManager = std::make_unique<wxDocManager>();
  if (g_planTemplateFactory) m_pPicDocTemplate = g_planTemplateFactory(*m_pDocManager);
  if (g_eventLogTemplateFactory) m_pMsgDocTemplate = g_eventLogTemplateFactory(*m_pDocManager);

  auto* frame = new CMainFrame(m_pDocManager.get());
  if (g_mainFrameCommandBinder) g_mainFrameCommandBinder(*frame);
  if (!frame->OnCreate()) {
    frame->Destroy();
    return FailNumbered(0x17);
  }
  m_pMainFrame = frame;
  SetTopWindow(frame);
  frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) m_pMainFrame = nullptr;
    event.Skip();
  });

  std::vector<wxString> words;
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  const LoginWords login = ParseLoginWords(words);
  m_autoLoginUser = login.user;
  m_autoLoginPassword = login.password;

  OpenStartupDocuments(dataFolder);
  frame->RestorePlacement(SW_SHOWNORMAL);
  // A later start with the same profile brings this window to the front.
  frame->KeepWithWindow(ListenForShowRequests(profile.Path(), [window = wxWeakRef<CMainFrame>(frame)] {
    if (window) window->BringToFront();
  }));
  LoadAlarmSettings();
  InstallTerminationHandler();
  return true;
}

void CClientApp::OpenStartupDocuments(const wxString& dataFolder) {
  Profile& profile = AppProfile();
  if (m_pPicDocTemplate) {
    const wxString plan = dataFolder + "Default.pic";
    if (wxFileExists(plan)) m_pPicDocTemplate->CreateDocument(plan, wxDOC_SILENT);
    else ShowSystemErrorMessage(ENOENT, plan);
    for (const char* key : {"Pic2nd", "Pic3rd"}) {
      const wxString name = profile.GetProfileString("Files", key);
      if (!name.empty() && wxFileExists(dataFolder + name))
        m_pPicDocTemplate->CreateDocument(dataFolder + name, wxDOC_SILENT);
    }
  }
  // Today's event log, when account 0's level reaches the access table's byte.
  if (g_login.Level(0) < m_accessLevels[kTodayLogAccessByte]) return;
  const wxString today = profile.GetProfileString("Files", "Server") + DayFileName(wxDateTime::Now());
  const int fd = ::open(today.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  m_nReportMode = 0;
  if (m_pMsgDocTemplate && wxFileExists(today)) m_pMsgDocTemplate->CreateDocument(today, wxDOC_SILENT);
}

void CClientApp::RetryKeptOperatorEvents() { m_eventTarget.RetryPendingEvents(); }

void CClientApp::RollEventLogsOver(const wxString& dayPath) {
  if (g_dayRollOverHandler) g_dayRollOverHandler(*this, dayPath);
}

int CClientApp::ExitInstance() {

  // The logout cannot wait for the reconnect back-off: the program is ending. When the
  // database is still unreachable, the event is kept for the next start.
  if (m_bDbMode == 1) m_odbc.ReconnectWithoutDelay();
  if (g_login.m_nCurUser > 0) g_login.WriteOperatorEvent(kEventLogout);
  if (ServerLink().stop) ServerLink().stop();
  SaveChildShowState(AppProfile());
  if (g_eventLogShowStateSaver) g_eventLogShowStateSaver(AppProfile());
  if (m_bLibrariesStarted) StopCommunicationLibraries();
  m_bLibrariesStarted = false;
  if (m_hidApi.handle) dlclose(m_hidApi.handle);
  m_hidApi = HidApiEntries{};
  FreeLanguageLibrary();
  g_login.SetEventStore(nullptr);
  m_pDocManager.reset();
  m_instanceLock.Release();
  return wxApp::OnExit();
}

void CClientApp::LoadAttendanceSettings() { vigil::LoadAttendanceSettings(AppProfile(), m_attPara); }

bool CClientApp::AppendOperatorLog(uint16_t action, const wxString& operatorName,
                                   const wxString& actionText) {
  return AppendOperatorLogRow(AppProfile(), action, operatorName, actionText, wxDateTime::Now());
}

void CClientApp::OnAppAbout() {
  int engine = m_odbc.m_nEngine;
  int choice = StorageModeFromEngine(engine);
  const bool mariaDb = m_odbc.DsnExists(kMariaDbDsn) != 0;
  const bool msSql = m_odbc.DsnExists(kMsSqlDsn) != 0;
  const bool chinese = IsChineseSystemLanguage();
  CAboutDlg dialog(m_pMainFrame, engine, choice, mariaDb, msSql, chinese);
  m_odbc.m_nEngine = engine;
  dialog.ShowModal();
  choice = dialog.Choice();
  if (ApplyStorageModeChoice(AppProfile(), engine, choice, chinese) && m_pMainFrame)
    m_pMainFrame->Close();
}

void CClientApp::ChooseStorageMode() { OnAppAbout(); }

int CClientApp::EditLogin(CDbLoginStore& logins) {
  CDlgOdbcConnector dialog(m_pMainFrame, logins);
  return dialog.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

void CClientApp::LoadOperatorAccounts(const wxString& eventFolder, const wxString& dataFolder) {
  g_login.SetEventFolder(eventFolder);
  g_login.SetDataFolder(dataFolder);
  g_login.m_nCurUser = 0;
  g_login.LoadAccounts();
}

}  // namespace vigil
