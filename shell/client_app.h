#pragma once
// The application object: starts the program (InitInstance), stops it (ExitInstance),
// and carries what several parts share: the server link, the record store with its
// database connection, the operation access table, the attendance-export settings and
// the document templates.
#include "datastore/client_record_store.h"
#include "shell/settings/attendance_settings.h"
#include "shell/mail/mail_account.h"
#include "shell/server_link_hooks.h"
#include "shell/single_instance.h"
#include "shell/store_event_target.h"

#include <wx/app.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxDocManager;
class wxDocTemplate;

namespace vigil {

class CMainFrame;
class Profile;

// The optional desk card reader library "HIDApi.so" beside the program, and its six
// entries (none when the library is absent); the user editor calls them.
struct HidApiEntries {
  void* handle = nullptr;
  void* HIDDeviceExist = nullptr;
  void* SetFeature = nullptr;
  void* GetFeature = nullptr;
  void* OpenFirstHIDDevice = nullptr;
  void* OpenNextHIDDevice = nullptr;
  void* CloseHIDDevice = nullptr;
};

class CClientApp : public wxApp, public CClientRecordStore, public DbStartupUi {
 public:
  CClientApp();
  ~CClientApp() override;

  bool OnInit() override;
  int OnExit() override;

  bool InitInstance();
  int ExitInstance();
  void LoadAttendanceSettings();

  // One row of the operator log workbook; true when it was saved.
  bool AppendOperatorLog(uint16_t action, const wxString& operatorName, const wxString& actionText);

  // The About dialog, which also chooses the storage mode for the next start.
  void OnAppAbout();

  // DbStartupUi
  void ChooseStorageMode() override;
  int EditLogin(CDbLoginStore& logins) override;

  // Document templates of floor plans (129) and event logs (130); each is registered
  // by the part of the program that provides its document, frame and view.
  using TemplateFactory = wxDocTemplate* (*)(wxDocManager& manager);
  static void SetPlanTemplateFactory(TemplateFactory factory);
  static void SetEventLogTemplateFactory(TemplateFactory factory);
  // At exit, after the plan windows' show state, the event windows' show state is
  // saved by the part that registers their template.
  using ShowStateSaver = void (*)(Profile& profile);
  static void SetEventLogShowStateSaver(ShowStateSaver saver);

  // At a new day the single-day event views of other days close and the new day file
  // opens; the event-log part registers how. Without it there is nothing to close or open.
  using DayRollOverHandler = void (*)(CClientApp& app, const wxString& dayPath);
  static void SetDayRollOverHandler(DayRollOverHandler handler);

  // The commands of the tools that live outside the shell (controller control, access
  // rules, download) are bound on the main window by the program's composition, once
  // the window exists. Without a binder those menu entries do nothing.
  using MainFrameCommandBinder = void (*)(CMainFrame& frame);
  static void SetMainFrameCommandBinder(MainFrameCommandBinder binder);
  // The server link, which the program's composition provides.
  static void SetServerLinkHooks(ServerLinkHooks hooks);
  static const ServerLinkHooks& ServerLink();
  // Writes operator events kept while they could not be written (a database outage, a
  // full disk), once they can be (the main window's timer calls it every second).
  void RetryKeptOperatorEvents();
  void RollEventLogsOver(const wxString& dayPath);

  // The stored mail account (m_mailAccount is read at start-up): read again, or stored.
  void ReadMailAccount(MailAccountRecord& rec);
  void WriteMailAccount(const MailAccountRecord& rec);
  // One mail with the stored account: 0 when the server accepted it; -15 after showing
  // why it failed. `attachment` empty: none.
  int SendMail(const wxString& subject, const wxString& text, const wxString& recipient,
               const wxString& copyTo, const wxString& attachment);
  // One HTTP notification of event `key` (bit 15 set: a message code): the status (200
  // delivered), -1 when no answer came (shown), 0 when nothing was sent (switched off by
  // "Settings"/"AppLineNotify", no token). `token` null: the token file's token.
  int SendLineNotify(uint16_t key, const wxString* token, int packageId, int stickerId,
                     const wxString& message);

  CMainFrame* MainFrame() const { return m_pMainFrame; }
  wxDocManager* DocManager() const { return m_pDocManager.get(); }

  int m_nReportMode = 0;
  int m_nBitsPerPixel = 0;
  wxDocTemplate* m_pPicDocTemplate = nullptr;
  wxDocTemplate* m_pMsgDocTemplate = nullptr;
  AttendanceSettings m_attPara;
  int m_bLineNotify = 0;
  MailAccountRecord m_mailAccount{};
  wxString m_autoLoginUser;
  wxString m_autoLoginPassword;
  HidApiEntries m_hidApi;

 protected:
  // Start-up: the account file or row is made sure of, then m_mailAccount is read.
  void InitMailAccount() override;
  void ReadMailAccount() override;
  void LoadOperatorAccounts(const wxString& eventFolder, const wxString& dataFolder) override;

 private:
  bool Fail(const wxString& text);
  bool FailNumbered(int number);
  void ReleaseStartup();
  void LoadHidApi();
  void OpenStartupDocuments(const wxString& dataFolder);
  void InstallTerminationHandler();

  RecordStoreEventTarget m_eventTarget{*this};
  SingleInstanceLock m_instanceLock;
  std::unique_ptr<wxDocManager> m_pDocManager;
  CMainFrame* m_pMainFrame = nullptr;
  bool m_bLibrariesStarted = false;
  bool m_bMailAccountInitTold = false;  // the start-up's Init of the mail account told a failure
};

}  // namespace vigil

wxDECLARE_APP(vigil::CClientApp);

namespace vigil {
// The program's application object.
inline CClientApp& theApp() { return wxGetApp(); }
}  // namespace vigil
