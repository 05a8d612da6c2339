// The real program started under Xvfb against the server stand-in: the start-up failures
// with their texts and exits, a full start with a command-line login, a picture of the
// main window and a clean close, account 0 below the messages' level (no list of today,
// no logout at the exit), one close from a bare display ending the program, a
// close while a dialog or message box is up, and a
// cancelled login on a desktop without a notification area, and a refused second start
// that brings the first program's window back.
#include "datastore/record_db_login.h"
#include "resources/string_table.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/mail/mail_account.h"
#include "program_harness.h"
#include "scratch_db.h"
#include "test_window_manager.h"

#include <wx/datetime.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vigil {
namespace {

using test::ChildProcess;
using test::ReadFileBytes;

// The exit status of a start that ends itself after its message: what it had loaded and
// allocated is released once (a second release would end it by a signal instead).
constexpr int kRefusedStart = 255;

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    m_events = m_tmp.File("events") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(m_events.c_str(), 0755));
  }

  // A profile with the data and event folders, file mode and the given server port.
  void WriteProfile(int port, const std::string& extra = std::string()) {
    std::ofstream out(Profile());
    out << "[Files]\nPath=" << m_data << "\nServer=" << m_events << "\n"
        << "[ODBC]\nDB_ENGINE=0\n"
        << "[VigilServer]\nIP=127.0.0.1\nPort=" << port << "\n"
        << extra;
  }
  // The plan the program opens at start-up ("Default.pic", no objects) with its picture
  // (a 1 x 1 BMP), so that no box about a missing plan stands before the login.
  void WriteStartupPlan() {
    std::string plan("\x05\x21\x00\x00", 4);
    for (char c : std::string("plan.bmp")) plan += {c, '\0'};
    plan.resize(128, '\0');
    test::WriteFileBytes(m_data + "Default.pic", plan);
    auto le = [](uint32_t v, int bytes) {
      std::string out;
      for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
      return out;
    };
    const std::string bmp = "BM" + le(58, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(1, 4) + le(1, 4) +
                            le(1, 2) + le(24, 2) + le(0, 4) + le(4, 4) + le(2835, 4) + le(2835, 4) +
                            le(0, 4) + le(0, 4) + le(0x00FF8040, 4);
    test::WriteFileBytes(m_data + "plan.bmp", bmp);
  }
  std::string Profile() const { return m_tmp.File("VigilClient.conf"); }
  std::string Stderr() const { return m_tmp.File("client.err"); }
  // The main window's title while today's list is its active tab: the program's name and
  // the tab's title.
  static std::string TodaysListTitle() {
    return "VigilClient - [" + LoadResString(10284).utf8_string() +
           wxDateTime::Now().Format("%Y/%m/%d").utf8_string() + "]";
  }

  // Message boxes go to standard error unless `dialogs` asks for them on the screen.
  bool StartClient(ChildProcess& client, const std::vector<std::string>& words,
                   const std::string& lang = "C.UTF-8", bool dialogs = false) {
    std::vector<std::string> argv = {test::BinaryDir() + "/app/VigilClientSQL"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::map<std::string, std::string> env = {
        {"VIGIL_PROFILE", Profile()}, {"LANG", lang}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
    if (!dialogs) env["VIGIL_UNATTENDED"] = "1";
    return client.Start(argv, env, Stderr());
  }

  // Runs a start that must fail; the exit status and what it said.
  std::pair<int, std::string> FailedStart() {
    ChildProcess client;
    EXPECT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}));
    const int status = client.Wait();
    return {status, std::filesystem::exists(Stderr()) ? ReadFileBytes(Stderr()) : std::string()};
  }

  std::string DayFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_events))
      if (entry.path().extension() == ".msg") return entry.path().filename();
    return std::string();
  }

  test::TempDir m_tmp;
  std::string m_data;
  std::string m_events;
};

// Without a data folder the start ends with the message, which names the missing
// setting and the file it belongs in: with no settings file at all, and with one that
// lacks the folder.
TEST_F(ProgramStart, DataFolderNotSetEndsTheStart) {
  const char* profiles[] = {nullptr, "[ODBC]\nDB_ENGINE=0\n"};
  for (const char* content : profiles) {
    SCOPED_TRACE(content ? content : "no settings file");
    std::filesystem::remove(Profile());
    if (content) std::ofstream(Profile()) << content;
    const auto [status, said] = FailedStart();
    EXPECT_EQ(status, kRefusedStart);
    EXPECT_NE(said.find("系統資料發現錯誤\n請重新安裝程式 !\nThe key Path of section [Files] is "
                        "missing or empty in the settings file '" + Profile() + "'."),
              std::string::npos)
        << said;
  }
}

// A lock file that cannot be opened is no running client: the start ends with the
// file and the reason, not with the text of a second start.
TEST_F(ProgramStart, LockFileThatCannotBeOpenedEndsTheStartNamingIt) {
  WriteProfile(test::FreeLoopbackPort());
  ASSERT_EQ(0, ::mkdir((Profile() + ".lock").c_str(), 0755));
  const auto [status, said] = FailedStart();
  EXPECT_EQ(status, kRefusedStart);
  EXPECT_NE(said.find("Cannot open or lock the file [" + Profile() +
                      ".lock] that keeps a second VigilClient from starting: Is a directory"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Running"), std::string::npos) << said;
}

TEST_F(ProgramStart, ServerNotReachableIsFailure08) {
  WriteProfile(test::FreeLoopbackPort());  // nothing listens there
  const auto [status, said] = FailedStart();
  EXPECT_EQ(status, kRefusedStart);
  EXPECT_NE(said.find("Cannot connect to VigilServerSQL, Please check"), std::string::npos) << said;
  EXPECT_NE(said.find("[VigilServer] in the settings file\n\r'" + Profile() + "' (0x08)."),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("HKEY"), std::string::npos) << said;
}

TEST_F(ProgramStart, RefusedNetworkTableIsFailure09) {
  const std::string config = m_tmp.File("network.json");
  std::ofstream(config) << R"({"users": 1000, "layout": {"MemVersion": 1, "MemSize": 548, "AreaNodeSize": 2438336}})";
  test::SimServer server(m_events, config, m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  const auto [status, said] = FailedStart();
  EXPECT_EQ(status, kRefusedStart);
  EXPECT_NE(said.find("JSON Resource Initialization Failed(0x09)."), std::string::npos) << said;
}

TEST_F(ProgramStart, DataFilesThatCannotBeMadeAreFailure10) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  test::WriteFileBytes(m_tmp.File("plain"), "x");
  WriteProfile(server.Port(), "[Files]\nAccess=" + m_tmp.File("plain") + "/Default.acc\n");
  const auto [status, said] = FailedStart();
  EXPECT_EQ(status, kRefusedStart);
  EXPECT_NE(said.find("Initial VigilClientSQL Data Files failed (0x10)."), std::string::npos) << said;
}

// A mail account file that cannot be made is told once at the start, by the check that
// makes it, not again by the read of the account that follows; the program starts.
TEST_F(ProgramStart, MailAccountFileThatCannotBeMadeIsToldOnce) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  test::WriteFileBytes(m_tmp.File("plain"), "x");
  const std::string mailFile = m_tmp.File("plain") + "/Default.email";
  WriteProfile(server.Port(), "[Files]\nEmailPara=" + mailFile + "\n");
  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}));
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 100, client)) << ReadFileBytes(Stderr());
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
  const std::string said = ReadFileBytes(Stderr());
  EXPECT_NE(said.find("Cannot create [" + mailFile + "] file !"), std::string::npos) << said;
  size_t told = 0;
  for (size_t at = said.find(mailFile); at != std::string::npos; at = said.find(mailFile, at + 1)) ++told;
  EXPECT_EQ(told, 1u) << said;
}

TEST_F(ProgramStart, LogsInWithTheCommandLineWordsShowsTheWindowAndClosesCleanly) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  // A show state of the event windows that no window has: today's list gives it one.
  WriteProfile(server.Port(), "[Settings]\nShowMsg=7\n");
  ChildProcess client;
  const mode_t oldMask = ::umask(022);  // what a desktop session gives new files
  ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}));
  ::umask(oldMask);
  // The login event is written once the window is shown and the words are accepted.
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 100, client)) << ReadFileBytes(Stderr());

  const std::string shots = test::BinaryDir() + "/screenshots";
  std::filesystem::create_directories(shots);
  // The title names the active tab, today's list.
  EXPECT_TRUE(test::SaveWindowPicture(TodaysListTitle(), shots + "/shell-main-window-files.png"));

  // A second program with the same profile is refused and leaves the first running.
  {
    ChildProcess second;
    ASSERT_TRUE(StartClient(second, {}));
    EXPECT_NE(second.Wait(), 0);
    EXPECT_NE(ReadFileBytes(Stderr()).find("The other VigilClient is Running !"), std::string::npos);
  }

  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
  const std::string day = ReadFileBytes(m_events + today);
  ASSERT_EQ(day.size(), 200u);
  EXPECT_EQ(day[1], 20);   // login
  EXPECT_EQ(day[96], 1);   // by account 1
  EXPECT_EQ(day[101], 21); // logout at exit
  EXPECT_EQ(day[196], 1);
  EXPECT_EQ(std::filesystem::file_size(m_data + "Login.dat"), 8804u);
  // Files that hold card numbers, PINs, passwords or the operators' doings are the
  // owner's alone; the rest keep the session's mode.
  const std::pair<std::string, unsigned> modes[] = {
      {m_data + "Default.usr", 0600},         {m_data + "Login.dat", 0600},
      {m_data + "LogVigilClient.xlsx", 0600}, {Profile(), 0600},
      {m_data + "Default.email", 0600},       {m_data + "Default.dor", 0644},
  };
  for (const auto& [path, mode] : modes) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 07777, mode) << path;
  }
  EXPECT_EQ(std::filesystem::file_size(m_data + "Default.email"), 676u);
  // The window's placement was saved at the close.
  vigil::Profile profile(wxString::FromUTF8(Profile()));
  EXPECT_FALSE(profile.GetProfileString("WindowPos", "VigilClient").empty());
  // The event windows' show state was saved at the exit.
  const int showMsg = profile.GetProfileInt("Settings", "ShowMsg", 0);
  EXPECT_TRUE(showMsg == 1 || showMsg == 3) << showMsg;
}

// Account 0 ("plume", level 0) below the access table's byte for messages (32): the start
// opens no event list of today (the event windows' show state stays as stored), the plans
// still open (the plan's tab keeps its placement at the close); logged in as account 0,
// the exit writes no logout. A settings file without the server's address gets the
// loopback address written back.
TEST_F(ProgramStart, AccountZeroBelowTheMessagesLevelStartsWithoutTodaysListAndLeavesWithoutALogout) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  std::ofstream(Profile()) << "[Files]\nPath=" << m_data << "\nServer=" << m_events << "\n"
                           << "[ODBC]\nDB_ENGINE=0\n"
                           << "[VigilServer]\nPort=" << server.Port() << "\n"
                           << "[Settings]\nShowMsg=7\n";
  WriteStartupPlan();
  std::string levels;
  for (int entry = 0; entry < 50; ++entry) levels += std::string("\x00\x0A\x14\x3F", 4);
  levels[32] = 1;
  test::WriteFileBytes(m_data + "Default.acc", levels);

  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {"plume", "plume"}));
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 100, client)) << ReadFileBytes(Stderr());
  // The plan is the active tab, and the title names it.
  ASSERT_TRUE(test::WaitForWindow("VigilClient - [Default.pic]", client)) << ReadFileBytes(Stderr());
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());

  const std::string day = ReadFileBytes(m_events + today);
  EXPECT_EQ(day.size(), 100u) << "account 0 leaves without a logout";
  if (day.size() >= 100) {
    EXPECT_EQ(day[1], 20);  // the login
    EXPECT_EQ(day[96], 0);  // of account 0
  }
  vigil::Profile profile(wxString::FromUTF8(Profile()));
  EXPECT_EQ(profile.GetProfileInt("Settings", "ShowMsg", 0), 7) << "an event list of today was shown";
  EXPECT_FALSE(profile.GetProfileString("WindowPos", "Default.pic").empty()) << "the plan did not open";
  EXPECT_EQ(profile.GetProfileString("VigilServer", "IP"), "127.0.0.1");
}

// The window closed as a title bar's close button closes it, on a bare X server: no
// window manager, and after the one close request nothing else from the display (no
// mouse move, no second close). The program ends by itself, the logout stored.
TEST_F(ProgramStart, OneCloseFromTheDisplayEndsTheProgramWithTheLogout) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}));
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 100, client)) << ReadFileBytes(Stderr());
  ASSERT_TRUE(test::WaitForWindow(TodaysListTitle(), client)) << ReadFileBytes(Stderr());

  ASSERT_TRUE(test::AskToClose(TodaysListTitle()));
  const int status = client.WaitUpTo(60);
  ASSERT_NE(status, -1) << "the program still runs after its window was closed";
  EXPECT_EQ(status, 0) << ReadFileBytes(Stderr());
  const std::string day = ReadFileBytes(m_events + today);
  ASSERT_EQ(day.size(), 200u);
  EXPECT_EQ(day[101], 21);  // logout at the close
  EXPECT_EQ(day[196], 1);   // of account 1
}

TEST_F(ProgramStart, ClosingWhileTheLoginDialogIsShownEndsCleanly) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {}));
  ASSERT_TRUE(test::WaitForWindow(LoadResString(40010).utf8_string(), client))
      << ReadFileBytes(Stderr());
  client.Signal(SIGTERM);
  // The dialog is ended before the window goes: a clean exit, not an abort.
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
}

TEST_F(ProgramStart, SignalWhileAMessageBoxIsShownEndsTheBoxAndClosesCleanly) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  const std::string log = m_data + "LogVigilClient.xlsx";
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  const std::string unreadable = "not a workbook";
  WriteStartupPlan();
  const struct {
    const char* what;
    bool putRight;  // the log is put right while the box waits
  } cases[] = {{"log put right", true}, {"log still unreadable", false}};
  size_t events = 0;
  for (const auto& c : cases) {
    // An operator log that cannot be read: the login's row in it ends in a message box.
    test::WriteFileBytes(log, unreadable);
    std::filesystem::remove(Stderr());
    ChildProcess client;
    ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}, "C.UTF-8", true));
    events += 100;
    ASSERT_TRUE(test::WaitForFileSize(m_events, today, events, client)) << ReadFileBytes(Stderr());
    // The main window and, titled with the program's name, the message box.
    ASSERT_TRUE(test::WaitForWindow(TodaysListTitle(), client)) << ReadFileBytes(Stderr());
    ASSERT_TRUE(test::WaitForWindow("VigilClient", client)) << ReadFileBytes(Stderr());
    if (c.putRight) std::filesystem::remove(log);

    client.Signal(SIGTERM);
    const int status = client.WaitUpTo(60);
    ASSERT_NE(status, -1) << c.what << ": the program still waits behind a message box";
    EXPECT_EQ(status, 0) << c.what << ReadFileBytes(Stderr());
    events += 100;
    const std::string day = ReadFileBytes(m_events + today);
    ASSERT_EQ(day.size(), events) << c.what;
    EXPECT_EQ(day[events - 200 + 1], 20) << c.what;  // login
    EXPECT_EQ(day[events - 100 + 1], 21) << c.what;  // logout at the close
    if (c.putRight) {
      EXPECT_NE(ReadFileBytes(log), unreadable) << c.what;  // the logout's row
    } else {
      // The logout's row cannot be kept: said on standard error, the log left as it is.
      EXPECT_EQ(ReadFileBytes(log), unreadable) << c.what;
      EXPECT_NE(ReadFileBytes(Stderr()).find("(ketterwald, Logout) is not recorded"),
                std::string::npos) << ReadFileBytes(Stderr());
    }
  }
}

TEST_F(ProgramStart, CancelledLoginWithoutANotificationAreaMinimisesAndTheRestoreAsksAgain) {
  // A desktop with a window manager but no notification area (no tray owner on Xvfb).
  test::TestWindowManager desktop;
  ASSERT_TRUE(desktop.Running());
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {}));
  const std::string login = LoadResString(40010).utf8_string();
  ASSERT_TRUE(test::WaitForWindow(login, client)) << ReadFileBytes(Stderr());
  ASSERT_TRUE(desktop.Close(login));

  // Minimised, where the desktop can bring it back; not withdrawn out of reach.
  using State = test::TestWindowManager::State;
  State state = State::kNoWindow;
  for (int attempt = 0; attempt < 240 && client.Running(); ++attempt) {  // 60 s bound
    state = desktop.StateOf(TodaysListTitle());
    if (state == State::kIconic) break;
    ::usleep(250 * 1000);
  }
  ASSERT_EQ(state, State::kIconic) << ReadFileBytes(Stderr());

  // The restore asks for the login again.
  ASSERT_TRUE(desktop.Restore(TodaysListTitle()));
  ASSERT_TRUE(test::WaitForWindow(login, client)) << ReadFileBytes(Stderr());
  EXPECT_EQ(desktop.StateOf(TodaysListTitle()), State::kNormal);
  const std::string shots = test::BinaryDir() + "/screenshots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(test::SaveWindowPicture(login, shots + "/shell-login-after-restore.png"));

  client.Signal(SIGTERM);
  EXPECT_EQ(client.WaitUpTo(60), 0) << ReadFileBytes(Stderr());
}

// A second start with the same profile is refused and brings the first program's
// minimised window back, which asks for the login again (here the command-line words).
TEST_F(ProgramStart, RefusedSecondStartRestoresTheMinimisedWindowOfTheFirst) {
  test::TestWindowManager desktop;
  ASSERT_TRUE(desktop.Running());
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  ChildProcess first;
  ASSERT_TRUE(StartClient(first, {"ketterwald", "ketterwald"}));
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 100, first)) << ReadFileBytes(Stderr());

  using State = test::TestWindowManager::State;
  ASSERT_TRUE(test::WaitForWindow(TodaysListTitle(), first)) << ReadFileBytes(Stderr());
  ASSERT_TRUE(desktop.Iconify(TodaysListTitle()));
  // The minimise logs the operator out.
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 200, first)) << ReadFileBytes(Stderr());
  EXPECT_EQ(desktop.StateOf(TodaysListTitle()), State::kIconic);

  {
    ChildProcess second;
    ASSERT_TRUE(StartClient(second, {}));
    EXPECT_NE(second.Wait(), 0);
    const std::string said = ReadFileBytes(Stderr());
    EXPECT_NE(said.find("The other VigilClient is Running !"), std::string::npos) << said;
    EXPECT_EQ(said.find("was not asked to come to the front"), std::string::npos) << said;
  }
  // The restore asks for the login, which the command-line words give.
  ASSERT_TRUE(test::WaitForFileSize(m_events, today, 300, first)) << ReadFileBytes(Stderr());
  State state = State::kNoWindow;
  for (int attempt = 0; attempt < 240 && first.Running(); ++attempt) {  // 60 s bound
    state = desktop.StateOf(TodaysListTitle());
    if (state == State::kNormal) break;
    ::usleep(250 * 1000);
  }
  EXPECT_EQ(state, State::kNormal);
  EXPECT_EQ(ReadFileBytes(m_events + today)[201], 20);  // the login after the restore
  const std::string shots = test::BinaryDir() + "/screenshots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(test::SaveWindowPicture(TodaysListTitle(), shots + "/shell-main-window-after-second-start.png"));

  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitUpTo(60), 0) << ReadFileBytes(Stderr());
  EXPECT_FALSE(std::filesystem::exists(Profile() + ".sock")) << "the socket goes with the program";
}

TEST_F(ProgramStart, SimplifiedChineseSystemLoadsTheLanguageLibraryOfTheDataFolder) {
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  ASSERT_EQ(0, ::mkdir((m_data + "Language").c_str(), 0755));
  std::filesystem::copy_file(test::BinaryDir() + "/resources/langpack/langpack.so",
                             m_data + "Language/langpack.so");
  const std::string today = wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  // Taiwan keeps the built-in texts; PRC and Singapore load the library.
  const std::pair<const char*, bool> cases[] = {
      {"zh_TW.UTF-8", false}, {"zh_CN.UTF-8", true}, {"zh_SG.UTF-8", true}};
  size_t events = 0;
  for (const auto& [lang, loaded] : cases) {
    ChildProcess client;
    ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}, lang));
    events += 100;
    ASSERT_TRUE(test::WaitForFileSize(m_events, today, events, client)) << ReadFileBytes(Stderr());
    const std::string maps = ReadFileBytes("/proc/" + std::to_string(client.Pid()) + "/maps");
    EXPECT_EQ(maps.find(m_data + "Language/langpack.so") != std::string::npos, loaded) << lang;
    client.Signal(SIGTERM);
    EXPECT_EQ(client.Wait(), 0);
    events += 100;  // the logout
  }
}

TEST_F(ProgramStart, SqlModeLogsOperatorEventsIntoEventlog) {
  test::ShellScratchDb db;
  const test::SqlLogin login = test::TestLogin();
  test::SimServer server(m_events, "", m_tmp.File("sim.err"));
  WriteProfile(server.Port());
  {
    vigil::Profile profile(wxString::FromUTF8(Profile()));
    profile.WriteProfileInt("ODBC", "DB_ENGINE", 1);
    profile.WriteProfileString("ODBC", "DSN", login.dsn);
    profile.WriteProfileString("ODBC", "Database", db.Name());
  }
  // The stored database login lies in the data folder, the start-up's current folder.
  CDbLoginStore logins(wxString::FromUTF8(m_data + "ODBC_Connection.dat"));
  logins.SetLogin(0, login.user, login.password);
  ASSERT_TRUE(logins.SaveLogins());
  // A mail account kept in file mode, which the first SQL start moves into the table.
  MailAccountRecord account;
  ResetMailAccount(account);
  StoreU16Field(account.HostName, "relay.example.test");
  StoreU16Field(account.Mailto, "o'neil@example.test");
  std::string accountBytes(reinterpret_cast<const char*>(&account), sizeof account);
  ScrambleMailAccount(reinterpret_cast<uint8_t*>(accountBytes.data()), accountBytes.size());
  test::WriteFileBytes(m_data + "Default.email", accountBytes);

  ChildProcess client;
  ASSERT_TRUE(StartClient(client, {"ketterwald", "ketterwald"}));
  // The operator log workbook is written right after the login event.
  ASSERT_TRUE(test::WaitForFileSize(m_data, "LogVigilClient.xlsx", 1, client)) << ReadFileBytes(Stderr());
  const std::string shots = test::BinaryDir() + "/screenshots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(test::SaveWindowPicture(TodaysListTitle(), shots + "/shell-main-window-sql.png"));
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());

  const auto rows = db.Rows("SELECT LOG_CODE, CTL_NODE, LOG_LEN FROM Eventlog ORDER BY REC_INDEX");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "20");
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[1][0], "21");
  EXPECT_EQ(rows[1][2], "22");
  // Operator events went to SQL only; the schema was created.
  EXPECT_EQ(std::filesystem::file_size(m_events + DayFile()), 0u);
  EXPECT_FALSE(db.Rows("SHOW TABLES LIKE 'Tbl_users_profile'").empty());
  const auto accounts = db.Rows("SELECT fid, HostName, Mailto FROM Email_Account");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0][1], "relay.example.test");
  EXPECT_EQ(accounts[0][2], "o'neil@example.test");
  EXPECT_FALSE(std::filesystem::exists(m_data + "Default.email"));
  EXPECT_TRUE(std::filesystem::exists(m_data + "Default.email_prev"));
}

}  // namespace
}  // namespace vigil
