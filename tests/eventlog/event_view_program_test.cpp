// The real client program under a private Xvfb with the server stand-in: events that the
// stand-in writes into today's day file (or "Eventlog") appear as rows of today's list,
// and with no picture window open no mark is written back; in SQL mode the list and the
// operator events come through a restart of the database server.
#include "../widgets/gui_test_support.h"
#include "datastore/record_db_login.h"
#include "event_test_data.h"
#include "list_picture.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "private_mariadb.h"
#include "program_harness.h"
#include "scratch_db.h"
#include "sim_control.h"
#include "test_support.h"

#include <wx/datetime.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace vigil::test {
namespace {

class ProgramEventList : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    m_events = m_tmp.File("events") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(m_events.c_str(), 0755));
    m_shots = BinaryDir() + "/screenshots";
    std::filesystem::create_directories(m_shots);
  }
  void WriteProfile(int port) {
    std::ofstream(Profile()) << "[Files]\nPath=" << m_data << "\nServer=" << m_events << "\n"
                             << "[ODBC]\nDB_ENGINE=0\n"
                             << "[VigilServer]\nIP=127.0.0.1\nPort=" << port << "\n";
  }
  std::string Profile() const { return m_tmp.File("VigilClient.conf"); }
  // The main window's title, with today's list its active tab.
  static std::string MainWindowTitle() {
    return "VigilClient - [" + LoadResString(10284).utf8_string() +
           wxDateTime::Now().Format("%Y/%m/%d").utf8_string() + "]";
  }
  std::string Stderr() const { return m_tmp.File("client.err"); }
  bool StartClient(ChildProcess& client) {
    return client.Start({BinaryDir() + "/app/VigilClientSQL", "ketterwald", "ketterwald"},
                        {{"VIGIL_PROFILE", Profile()}, {"VIGIL_UNATTENDED", "1"}, {"LANG", "C.UTF-8"},
                         {"LC_ALL", ""}, {"LC_MESSAGES", ""}},
                        Stderr());
  }
  // Takes pictures of the main window until `rows` grey rows show (a bounded number of
  // pictures, a guard against a hang rather than a time limit).
  bool WaitForGreyRows(int rows, const std::string& png) {
    for (int attempt = 0; attempt < 120; ++attempt) {
      if (!SaveWindowPicture(MainWindowTitle(), png)) return false;
      if (GreyRows(png) == rows) return true;
    }
    return false;
  }
  static EventRecord Today(uint8_t code, int second) {
    const wxDateTime now = wxDateTime::Now();
    return RecordBuilder()
        .Code(code)
        .Node(1)
        .Byte(92, 0)
        .Time(7, 0, second)
        .Byte(7, static_cast<uint8_t>(now.GetDay()))
        .Byte(8, static_cast<uint8_t>(now.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(now.GetYear() - 2000))
        .Byte(93, 0xFF)
        .Build();
  }
  std::string DayName() const { return wxDateTime::Now().Format("%Y%m%d.msg").utf8_string(); }
  // Points the profile and the data folder's login file at `database` in SQL mode.
  void UseDatabase(const wxString& database) {
    const SqlLogin login = TestLogin();
    vigil::Profile profile(wxString::FromUTF8(Profile()));
    profile.WriteProfileInt("ODBC", "DB_ENGINE", 1);
    profile.WriteProfileString("ODBC", "DSN", login.dsn);
    profile.WriteProfileString("ODBC", "Database", database);
    CDbLoginStore logins(wxString::FromUTF8(m_data + "ODBC_Connection.dat"));
    logins.SetLogin(0, login.user, login.password);
    ASSERT_TRUE(logins.SaveLogins());
  }
  static std::string OdbcOf(const wxString& database) {
    const SqlLogin login = TestLogin();
    return ("DSN=" + login.dsn + ";UID=" + login.user + ";PWD=" + login.password +
            ";DATABASE=" + database)
        .utf8_string();
  }
  // How often `part` occurs in the client's standard error (its unattended messages).
  size_t StderrCount(const std::string& part) const {
    const std::string text = ReadFileBytes(Stderr());
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  TempDir m_tmp;
  std::string m_data, m_events, m_shots;
};

TEST_F(ProgramEventList, EventsOfTheStandInAppearInTodaysListInFileMode) {
  SimEvents sim(m_events, m_tmp.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  WriteProfile(sim.Port());
  ChildProcess client;
  ASSERT_TRUE(StartClient(client));
  // The login event is the first record of the day and the list's first row.
  ASSERT_TRUE(WaitForFileSize(m_events, DayName(), 100, client)) << ReadFileBytes(Stderr());
  const std::string png = m_shots + "/eventview-program-files.png";
  ASSERT_TRUE(WaitForGreyRows(0, png));

  for (const auto& [code, second] : std::vector<std::pair<uint8_t, int>>{{16, 1}, {2, 2}, {3, 3}})
    ASSERT_EQ(sim.Event(Today(code, second)).rfind("OK", 0), 0u);
  EXPECT_TRUE(WaitForGreyRows(2, png)) << "rows 2 and 4 of 4; " << ReadFileBytes(Stderr());
  // A record written in two steps becomes row 5 once complete; row 6 makes a third grey.
  ASSERT_EQ(sim.EventBegin(Today(16, 4), 60).rfind("OK", 0), 0u);
  ASSERT_EQ(sim.EventEnd().rfind("OK", 0), 0u);
  ASSERT_EQ(sim.Event(Today(16, 5)).rfind("OK", 0), 0u);
  EXPECT_TRUE(WaitForGreyRows(3, png)) << ReadFileBytes(Stderr());

  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
  // No picture window: the marks stay as the server wrote them.
  const std::string day = ReadFileBytes(m_events + DayName());
  ASSERT_GE(day.size(), 600u);
  for (size_t record = 1; record < 6; ++record)
    EXPECT_EQ(static_cast<uint8_t>(day[record * 100 + 93]), 0xFF) << record;
  // The list was not empty when it closed: its widths were stored.
  vigil::Profile profile(wxString::FromUTF8(Profile()));
  EXPECT_TRUE(profile.GetProfileString("ColumnWidth", "EventLog").StartsWith("60,120,240,"))
      << profile.GetProfileString("ColumnWidth", "EventLog");
}

TEST_F(ProgramEventList, AFragmentLeftByACrashIsCompletedByTheLoginAndLaterSwipesAppear) {
  SimEvents sim(m_events, m_tmp.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  WriteProfile(sim.Port());
  const EventRecord lost = Today(11, 0);
  const std::string fragment(reinterpret_cast<const char*>(&lost), 37);
  WriteFileBytes(m_events + DayName(), fragment);
  ChildProcess client;
  ASSERT_TRUE(StartClient(client));
  // The login event is in the file (after the fragment, wherever it was put).
  ASSERT_TRUE(WaitForFileSize(m_events, DayName(), fragment.size() + 100, client))
      << ReadFileBytes(Stderr());
  for (int second : {1, 2}) ASSERT_EQ(sim.Event(Today(11, second)).rfind("OK", 0), 0u);
  // Rows: the damaged record, the login, two swipes: rows 2 and 4 are grey.
  const std::string png = m_shots + "/eventview-program-fragment.png";
  EXPECT_TRUE(WaitForGreyRows(2, png)) << ReadFileBytes(Stderr());
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());

  // The fragment was completed to the record boundary and every later record, the
  // client's and the server's, lies on one.
  const std::string day = ReadFileBytes(m_events + DayName());
  ASSERT_GE(day.size(), 400u);
  EXPECT_EQ(day.size() % 100, 0u);
  EXPECT_EQ(day.substr(0, 37), fragment);
  EXPECT_EQ(day.substr(37, 63), std::string(63, static_cast<char>(kFragmentFill)));
  EXPECT_EQ(static_cast<uint8_t>(day[101]), 20) << "the login";
  for (size_t record : {2, 3}) {
    EXPECT_EQ(static_cast<uint8_t>(day[record * 100 + 1]), 11) << record;
    EXPECT_EQ(static_cast<uint8_t>(day[record * 100 + 3]), record - 1) << record;
  }
}

TEST_F(ProgramEventList, EventsOfTheStandInAppearInTodaysListInSqlMode) {
  ShellScratchDb db;
  const SqlLogin login = TestLogin();
  const std::string odbc = ("DSN=" + login.dsn + ";UID=" + login.user + ";PWD=" + login.password +
                            ";DATABASE=" + db.Name())
                               .utf8_string();
  SimEvents sim(m_events, m_tmp.File("sim.err"), odbc);
  ASSERT_TRUE(sim.Connected());
  WriteProfile(sim.Port());
  {
    vigil::Profile profile(wxString::FromUTF8(Profile()));
    profile.WriteProfileInt("ODBC", "DB_ENGINE", 1);
    profile.WriteProfileString("ODBC", "DSN", login.dsn);
    profile.WriteProfileString("ODBC", "Database", db.Name());
  }
  CDbLoginStore logins(wxString::FromUTF8(m_data + "ODBC_Connection.dat"));
  logins.SetLogin(0, login.user, login.password);
  ASSERT_TRUE(logins.SaveLogins());

  ChildProcess client;
  ASSERT_TRUE(StartClient(client));
  // The operator log workbook is written right after the login event.
  ASSERT_TRUE(WaitForFileSize(m_data, "LogVigilClient.xlsx", 1, client)) << ReadFileBytes(Stderr());
  const std::string png = m_shots + "/eventview-program-sql.png";
  ASSERT_TRUE(WaitForGreyRows(0, png));
  for (const auto& [code, second] : std::vector<std::pair<uint8_t, int>>{{16, 1}, {2, 2}, {3, 3}}) {
    const std::string answer = sim.Event(Today(code, second));
    ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
  }
  EXPECT_TRUE(WaitForGreyRows(2, png)) << ReadFileBytes(Stderr());
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
  const auto all = db.Rows("SELECT REC_INDEX, HEX(LOG_CODE), TM_EVENT, HEX(LOG_IMAGE) FROM Eventlog");
  std::string listing;
  for (const auto& row : all) listing += (row[0] + " " + row[1] + " " + row[2] + " " + row[3] + "\n").utf8_string();
  const auto marks = db.Rows("SELECT HEX(LOG_IMAGE) FROM Eventlog WHERE LOG_CODE <> 20 AND LOG_CODE <> 21");
  ASSERT_EQ(marks.size(), 3u) << listing;
  for (const auto& row : marks) EXPECT_EQ(row[0], "FF");
}

TEST_F(ProgramEventList, SqlModeComesThroughADatabaseRestart) {
  PrivateMariaDb server;
  ASSERT_TRUE(server.Ready()) << server.LastOutput();
  ShellScratchDb db;
  SimEvents sim(m_events, m_tmp.File("sim.err"), OdbcOf(db.Name()));
  ASSERT_TRUE(sim.Connected());
  WriteProfile(sim.Port());
  UseDatabase(db.Name());
  const auto event = [&sim](uint8_t code, int second) {
    const std::string answer = sim.Event(Today(code, second));
    EXPECT_EQ(answer.rfind("OK", 0), 0u) << answer;
  };
  const std::string png = m_shots + "/eventview-program-sql-restart.png";
  // The reconnect back-off can reach a few seconds: more pictures than the other cases.
  const auto waitForGreyRows = [&](int rows) {
    for (int round = 0; round < 5; ++round)
      if (WaitForGreyRows(rows, png)) return true;
    return false;
  };

  ChildProcess client;
  ASSERT_TRUE(StartClient(client));
  ASSERT_TRUE(WaitForFileSize(m_data, "LogVigilClient.xlsx", 1, client)) << ReadFileBytes(Stderr());
  event(16, 1);
  event(16, 2);
  ASSERT_TRUE(waitForGreyRows(1)) << ReadFileBytes(Stderr());  // login, 2 events

  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  ASSERT_TRUE(server.Start()) << server.LastOutput();
  event(16, 3);
  event(16, 4);
  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  ASSERT_TRUE(server.Start()) << server.LastOutput();
  event(16, 5);
  // Rows 1 to 6, each once: the list goes on after the last row it showed.
  EXPECT_TRUE(waitForGreyRows(3)) << ReadFileBytes(Stderr());
  EXPECT_LE(StderrCount("was lost"), 2u) << ReadFileBytes(Stderr());
  EXPECT_EQ(StderrCount("was lost"), StderrCount(") is back.")) << ReadFileBytes(Stderr());

  // Closed while the database is down: the logout waits in the data folder.
  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(), 0) << ReadFileBytes(Stderr());
  EXPECT_EQ(std::filesystem::file_size(m_data + "OperatorEvents.pending"), 100u);
  EXPECT_EQ(StderrCount("(logout, "), 1u) << ReadFileBytes(Stderr());

  // The next start writes it before its own login (the workbook row follows the login).
  ASSERT_TRUE(server.Start()) << server.LastOutput();
  std::filesystem::remove(m_data + "LogVigilClient.xlsx");
  ChildProcess again;
  ASSERT_TRUE(StartClient(again));
  ASSERT_TRUE(WaitForFileSize(m_data, "LogVigilClient.xlsx", 1, again)) << ReadFileBytes(Stderr());
  again.Signal(SIGTERM);
  EXPECT_EQ(again.Wait(), 0) << ReadFileBytes(Stderr());
  EXPECT_FALSE(std::filesystem::exists(m_data + "OperatorEvents.pending"));
  const auto codes = db.Rows("SELECT LOG_CODE FROM Eventlog ORDER BY REC_INDEX");
  std::string listing;
  for (const auto& row : codes) listing += row[0].utf8_string() + " ";
  EXPECT_EQ(listing, "20 16 16 16 16 16 21 20 21 ");
}

}  // namespace
}  // namespace vigil::test
