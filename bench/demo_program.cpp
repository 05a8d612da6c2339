#include "demo_program.h"

#include <unistd.h>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "card_download_setup.h"
#include "datastore/record_db_login.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog_table.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/login/login_accounts.h"

namespace vigil::bench {

namespace {

// Prints the connection's last error before returning false, so callers can chain statements and
// give up at the first failure.
bool Exec(ZOdbcConnection& conn, const wxString& sql) {
  if (conn.ExecuteSql(sql)) return true;
  std::fprintf(stderr, "failed: %s\n", conn.m_strLastError.utf8_str().data());
  return false;
}

// A day of passages (code 11) spread evenly over its seconds, of users spread over the
// table, at the readers of nodes 1 to 3 of area 0.
bool StoreDay(ZOdbcConnection& conn, const wxDateTime& day) {
  // The seconds stay inside the day: seq 83,999 gives 83999 * 86400 DIV 84000 = 86,398, which is
  // 23:59:58. 7919 shares no factor with 50,000, so 50,000 consecutive rows name each user once;
  // seq 7 gives user 5433. The buffer pieces add up to 1 + 2 + 6 + 1 + 3 + 11 = 24 bytes, the
  // value stored in LOG_LEN, with the user number as two bytes, high byte first.
  return Exec(conn, wxString::Format(
      "INSERT INTO Eventlog (TM_EVENT, CTL_TYPE, CTL_NODE, LOG_CODE, LOG_LEN, LOG_TYPE, LOG_IMAGE, AREA_CODE, "
      "USER_ADDR, LOG_BUFFER) SELECT TIMESTAMP('%s') + INTERVAL (seq * 86400 DIV %d) SECOND, 1, 1 + seq %% 3, 11, "
      "24, 1, 255, 0, u, CONCAT(UNHEX('01'), UNHEX(LPAD(HEX(u), 4, '0')), UNHEX('000000000000'), CHAR(seq %% 8), "
      "UNHEX('001234'), UNHEX(REPEAT('00', 11))) FROM (SELECT seq, seq * 7919 %% %d AS u FROM seq_0_to_%d) s;",
      day.Format("%Y-%m-%d"), kDemoEventsPerDay, kDemoUsers, kDemoEventsPerDay - 1));
}

}  // namespace

bool RunLoopUntil(const std::function<bool()>& done, double limitSeconds) {
  if (done()) return true;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  // Without an active loop nothing would deliver the timer's ticks, so the wait gives up at once.
  if (!loop) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  wxTimer probe;
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (done() || std::chrono::steady_clock::now() > end) loop->Exit();
  });
  // The ticks arrive through the same loop that Run blocks in, so both the condition and the time
  // limit are looked at only between other events.
  probe.Start(5);
  loop->Run();
  probe.Stop();
  // Asked again because the loop also ends on the time limit, and then the answer is usually
  // false.
  return done();
}

double LoadAverage() {
  // -1 stands for a file that cannot be opened or parsed; a real load is not negative.
  double load = -1;
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = -1;
    std::fclose(file);
  }
  return load;
}

DemoProgram::~DemoProgram() { Stop(); }

bool DemoProgram::PrepareDatabase() {
  if (!OpenBenchDatabase(m_setup, "vigil_mainwin", m_database)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): run scripts/mariadb start and its env first\n");
    return false;
  }
  ZOdbcConnection& conn = m_setup.m_odbc;
  m_setup.m_bDbMode = 1;
  m_setup.m_bHugeDoorGroupMode = 1;
  m_setup.m_nMaxUsers = kDemoUsers;
  if (!Exec(conn, sim::kEventlogTableSql) || !StoreDownloadUsersSql(conn, false)) return false;
  for (int area = 0; area < 2; ++area)
    for (int door = 0; door < 8; ++door)
      m_setup.SetDoorName(uint8_t(area), uint8_t(door), wxString::Format("Area %d door %d", area, door));
  const wxDateTime today = wxDateTime::Today();
  // Oldest day first: back runs from 11 down to 0, so the last day stored is today.
  for (int back = kDemoDays - 1; back >= 0; --back)
    if (!StoreDay(conn, today - wxDateSpan::Days(back))) return false;
  return true;
}

bool DemoProgram::PrepareFolder(const DemoProgramPaths& paths) {
  char pattern[] = "/tmp/main_window_bench_XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  // Set as soon as the folder exists, so that Stop removes it even if a later step here fails. The
  // closing slash is needed because the paths below are made by plain joining.
  m_folder = std::string(pattern) + "/";
  const std::string data = m_folder + "data/";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(m_folder + "events");
  const std::string profilePath = m_folder + "VigilClient.conf";
  ::setenv("VIGIL_PROFILE", profilePath.c_str(), 1);
  OpenAppProfile(wxString::FromUTF8(profilePath));
  Profile& profile = AppProfile();
  const char* user = std::getenv("VIGIL_TEST_DB_USER");
  const char* password = std::getenv("VIGIL_TEST_DB_PASSWORD");
  profile.WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  profile.WriteProfileString("Files", "Server", wxString::FromUTF8(m_folder + "events/"));
  profile.WriteProfileString("Files", "Salary", wxString::FromUTF8(data + "Default.sly"));
  profile.WriteProfileString("ODBC", "DB_ENGINE", "1");
  profile.WriteProfileString("ODBC", "DSN", std::getenv("VIGIL_TEST_DSN"));
  profile.WriteProfileString("ODBC", "Database", m_database);
  CDbLoginStore logins(wxString::FromUTF8(data + "ODBC_Connection.dat"));
  logins.SetLogin(logins.m_nSlot, user, password);
  if (!logins.SaveLogins()) return false;
  if (!RunProgram(paths.config, {"sample-plan", data, data + "PopGra/"}) ||
      !RunProgram(paths.config, {"clips", data + "avi/"})) {
    std::fprintf(stderr, "vigil-config did not write the plan or the clips\n");
    return false;
  }
  const std::string odbc = std::string("DSN=") + std::getenv("VIGIL_TEST_DSN") + ";UID=" + user + ";PWD=" +
                           password + ";DATABASE=" + m_database.utf8_string();
  // The server is started before the profile is finished, since its port is asked for afterwards
  // and written there for the program to connect to.
  if (!m_sim.Start(paths.sim, {"--config", paths.demoNetwork, "--odbc", odbc}, m_folder)) {
    std::fprintf(stderr, "the stand-in server did not start\n");
    return false;
  }
  profile.WriteProfileString("VigilServer", "IP", "127.0.0.1");
  profile.WriteProfileString("VigilServer", "Port", wxString::Format("%d", m_sim.Port()));
  return true;
}

bool DemoProgram::Start(const DemoProgramPaths& paths) {
  ::setenv("VIGIL_UNATTENDED", "1", 1);
  const auto begin = std::chrono::steady_clock::now();
  if (!PrepareDatabase() || !PrepareFolder(paths)) return false;
  std::printf("set-up: %d users, %d events over %d days, in %.0f s\n", kDemoUsers, kDemoDays * kDemoEventsPerDay,
              kDemoDays, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  if (!wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "the program did not start\n");
    return false;
  }
  // Set once initialisation has succeeded and before the wait: if the wait times out, Start
  // returns false but Stop still closes the running program.
  m_started = true;
  // Logged in, the floor plan open and today's list filled.
  const bool ready = RunLoopUntil([this] {
    const CMsgView* list = TodaysList();
    return g_login.m_bLoggedIn && list && list->m_bFilled;
  }, 300);
  if (!ready) std::fprintf(stderr, "the program did not log in or fill today's list\n");
  return ready;
}

void DemoProgram::Stop() {
  if (m_started) {
    // Cleared first, so that a second call, such as the destructor's after an explicit Stop, does
    // not close the program again.
    m_started = false;
    if (CMainFrame* frame = theApp().MainFrame()) frame->Close(true);
    // wxWidgets destroys a closed top-level window later, from the event loop, so the loop has to
    // run until the frame is gone, or 30 seconds have passed, before OnExit.
    RunLoopUntil([] { return theApp().MainFrame() == nullptr; }, 30);
    wxTheApp->OnExit();
  }
  DropBenchDatabase(m_setup, m_database);
  m_database.clear();
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  m_folder.clear();
}

// Needs a live main window, so call it only between a successful Start and Stop.
CMainFrame& DemoProgram::Frame() const { return *theApp().MainFrame(); }

// Takes the first view of the first event document that has view type 0 and is on today. The
// result is null while no such document is open, which is why Start's wait tests it at each look.
CMsgView* DemoProgram::TodaysList() const {
  wxDocManager* documents = theApp().DocManager();
  if (!documents) return nullptr;
  for (wxDocument* document : documents->GetDocumentsVector()) {
    const auto* events = wxDynamicCast(document, CMsgDoc);
    if (events && events->m_nViewType == 0 && events->IsToday())
      return wxDynamicCast(document->GetFirstView(), CMsgView);
  }
  return nullptr;
}

}  // namespace vigil::bench
