// The database start-up: the storage-mode choice, the data source check, the login loop
// with the stored logins, against the private MariaDB server.
#include "datastore/files/record_file.h"
#include "record_store_fixture.h"
#include "sql_test_db.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

namespace vigil::test {
namespace {

// The shell's dialogs, answering from a script.
class ScriptedUi : public DbStartupUi {
 public:
  void ChooseStorageMode() override {
    ++choices;
    AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", 1);
  }
  int EditLogin(CDbLoginStore& logins) override {
    ++dialogs;
    if (typed.empty()) return IDCANCEL;
    logins.SetLogin(logins.m_nSlot, typed.front().first, typed.front().second);
    typed.pop_front();
    return IDOK;
  }
  std::deque<std::pair<wxString, wxString>> typed;
  int choices = 0;
  int dialogs = 0;
};

// Runs with the data folder as the current directory and a fixed locale.
class ConnectTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_NE(nullptr, ::getcwd(m_oldCwd, sizeof m_oldCwd));
    ASSERT_EQ(0, ::chdir(m_data.c_str()));
    const char* lang = std::getenv("LC_ALL");
    m_oldLang = lang ? lang : "";
    ::setenv("LC_ALL", "C", 1);
    m_store.m_pStartupUi = &m_ui;
  }
  void TearDown() override {
    ASSERT_EQ(0, ::chdir(m_oldCwd));
    if (m_oldLang.empty())
      ::unsetenv("LC_ALL");
    else
      ::setenv("LC_ALL", m_oldLang.c_str(), 1);
  }
  int Engine() { return AppProfile().GetProfileInt("ODBC", "DB_ENGINE", -99); }
  std::string LoginFile() const { return m_data + "ODBC_Connection.dat"; }

  ScriptedUi m_ui;
  char m_oldCwd[4096] = {};
  std::string m_oldLang;
};

TEST_F(ConnectTest, StoredLoginsFile) {
  {
    CDbLoginStore logins(wxString::FromUTF8(LoginFile()));
    EXPECT_EQ("root", logins.GetUser(0).ToStdString());
    EXPECT_EQ("quorv", logins.GetPassword(0).ToStdString());
    EXPECT_FALSE(logins.GetUser(1).empty());
    struct stat st;
    ASSERT_EQ(0, ::stat(LoginFile().c_str(), &st));
    EXPECT_EQ(0, st.st_size);
    EXPECT_EQ(0600u, st.st_mode & 0777);
    logins.SetLogin(0, std::string(35, 'u'), "pa'ss");
    ASSERT_TRUE(logins.SaveLogins());
  }
  std::string bytes = ReadFileBytes(LoginFile());
  ASSERT_EQ(256u, bytes.size());
  EXPECT_EQ(std::string::npos, bytes.find("pa'ss"));  // scrambled, not plain
  CDbLoginStore::Scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(u'u', char16_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8));

  CDbLoginStore again(wxString::FromUTF8(LoginFile()));
  EXPECT_EQ(std::string(29, 'u'), again.GetUser(0).ToStdString());
  EXPECT_EQ("pa'ss", again.GetPassword(0).ToStdString());

  // Any other length is kept aside, a private copy, and named; the file then holds the
  // default logins, which the next opening reads in silence.
  WriteFileBytes(LoginFile(), std::string(255, 'x'));
  {
    CDbLoginStore odd(wxString::FromUTF8(LoginFile()));
    EXPECT_EQ("root", odd.GetUser(0).ToStdString());
  }
  EXPECT_EQ(std::string(255, 'x'), ReadFileBytes(LoginFile() + ".bad"));
  struct stat copy;
  ASSERT_EQ(0, ::stat((LoginFile() + ".bad").c_str(), &copy));
  EXPECT_EQ(0600u, copy.st_mode & 0777);
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(LoginFile() + ": 255 bytes is no length this file can have. It is kept aside as " + LoginFile() +
                ".bad; the default logins take its place.",
            m_messages.Texts()[0]);
  ASSERT_EQ(256u, ReadFileBytes(LoginFile()).size());
  m_messages.Clear();
  CDbLoginStore reset(wxString::FromUTF8(LoginFile()));
  EXPECT_EQ("root", reset.GetUser(0).ToStdString());
  EXPECT_EQ("quorv", reset.GetPassword(0).ToStdString());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_NE(0, ::stat((LoginFile() + ".bad2").c_str(), &copy));

  // A file that cannot be written is reported with its caption.
  WriteFileBytes(m_tmp.File("plain"), "x");
  CDbLoginStore nowhere(wxString::FromUTF8(m_tmp.File("plain/ODBC_Connection.dat")));
  EXPECT_FALSE(nowhere.SaveLogins());
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ("Open ODBC User File", m_messages.Messages()[0].caption.ToStdString());
}

TEST_F(ConnectTest, StoredLoginsAreNeverLeftReadableByOthers) {
  // A login file that an older installation left readable by everyone.
  WriteFileBytes(LoginFile(), std::string(256, '\0'));
  ASSERT_EQ(0, ::chmod(LoginFile().c_str(), 0644));
  CDbLoginStore logins(wxString::FromUTF8(LoginFile()));
  logins.SetLogin(0, "admin", "secret");
  ASSERT_TRUE(logins.SaveLogins());
  struct stat st;
  ASSERT_EQ(0, ::stat(LoginFile().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(ConnectTest, EngineCodesWithoutADatabase) {
  struct Case { int stored; int cancel; int result; int storedAfter; int choices; } cases[] = {
      {0, 0, 0, 0, 0},
      {7, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {1, 1, 0, 1, 0},   // "CANCEL": files, nothing else read
      {-99, 0, CClientRecordStore::kConnectEndProgram, 1, 1},  // never chosen: the choice is offered
  };
  for (const auto& c : cases) {
    if (c.stored == -99)
      AppProfile().DeleteEntry("ODBC", "DB_ENGINE");
    else
      AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", c.stored);
    AppProfile().WriteProfileInt("ODBC", "CANCEL", c.cancel);
    RecordingStore store;
    ScriptedUi ui;
    store.m_pStartupUi = &ui;
    EXPECT_EQ(c.result, store.ConnectDatabase()) << c.stored;
    EXPECT_EQ(c.storedAfter, Engine()) << c.stored;
    EXPECT_EQ(c.choices, ui.choices) << c.stored;
    EXPECT_EQ(0, ui.dialogs);
    EXPECT_EQ(&store.m_dbMariaDB, store.m_pDbEngine);
    EXPECT_FALSE(store.m_odbc.IsConnected());
  }
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_FALSE(FileExists(wxString::FromUTF8(LoginFile())));
}

TEST_F(ConnectTest, MissingDataSourceAsksForTheFileMode) {
  struct Case { int engine; const char* dsn; int answer; int result; int storedAfter; const char* text; } cases[] = {
      {1, "NoSuchDsn", IDYES, 0, 0, "Can not find ODBC DSN:NoSuchDsn for MariaDB Engine"},
      {3, "NoSuchDsn", IDNO, CClientRecordStore::kConnectEndProgram, 3, "for MariaDB Engine"},
      // The other engine's default name is replaced for this run only.
      {2, "VigilServer", IDYES, 0, 0, "Can not find ODBC DSN:VigilServerSQL for MSSQL Engine"},
      {1, "VigilServerSQL", IDNO, CClientRecordStore::kConnectEndProgram, 1, "DSN:VigilServer for"},
  };
  for (const auto& c : cases) {
    AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", c.engine);
    AppProfile().WriteProfileString("ODBC", "DSN", c.dsn);
    m_messages.Clear();
    m_messages.QueueAnswer(c.answer);
    RecordingStore store;
    EXPECT_EQ(c.result, store.ConnectDatabase()) << c.dsn;
    EXPECT_EQ(c.storedAfter, Engine());
    EXPECT_EQ(c.dsn, AppProfile().GetProfileString("ODBC", "DSN").ToStdString());
    ASSERT_EQ(1u, m_messages.Messages().size());
    EXPECT_NE(std::string::npos, m_messages.Texts()[0].find(c.text)) << m_messages.Texts()[0];
    EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION), m_messages.Messages()[0].style);
  }
  // The question in Chinese on a Chinese system.
  ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
  AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", 1);
  m_messages.Clear();
  m_messages.QueueAnswer(IDYES);
  RecordingStore store;
  EXPECT_EQ(0, store.ConnectDatabase());
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("找不到 ODBC32 資料來源名稱:VigilServer"));
}

class ConnectToServer : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    const SqlLogin login = TestLogin();
    m_login = login;
    AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", 1);
    AppProfile().WriteProfileString("ODBC", "DSN", login.dsn);
    AppProfile().WriteProfileString("ODBC", "Database", m_db.Name());
  }
  SqlLogin m_login;
  ScratchDatabase m_db;
};

TEST_F(ConnectToServer, TypedLoginIsStoredAndUsedNextTime) {
  m_ui.typed = {{m_login.user, "wrong"}, {m_login.user, m_login.password}};
  m_messages.QueueAnswer(IDRETRY);
  ASSERT_EQ(1, m_store.ConnectDatabase());
  EXPECT_TRUE(m_store.m_odbc.IsConnected());
  EXPECT_EQ(2, m_ui.dialogs);
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ("Connect to database failed, Check User Name and Password, Please!", m_messages.Texts()[0]);
  EXPECT_EQ(unsigned(MB_RETRYCANCEL), m_messages.Messages()[0].style);
  const std::string stored = ReadFileBytes(LoginFile());
  ASSERT_EQ(256u, stored.size());
  CDbLoginStore logins(wxString::FromUTF8(LoginFile()));
  EXPECT_EQ(m_login.user, logins.GetUser(0));
  EXPECT_EQ(m_login.password, logins.GetPassword(0));

  // The next start logs in with the stored login and leaves the file as it is.
  m_messages.Clear();
  RecordingStore next;
  ScriptedUi ui;
  next.m_pStartupUi = &ui;
  AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", 3);  // 3 is MariaDB as well
  ASSERT_EQ(1, next.ConnectDatabase());
  EXPECT_EQ(0, ui.dialogs);
  EXPECT_EQ(&next.m_dbMariaDB, next.m_pDbEngine);
  EXPECT_EQ(stored, ReadFileBytes(LoginFile()));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(ConnectToServer, CancelledLoginSaysTheLoginFailed) {
  ASSERT_EQ(CClientRecordStore::kConnectEndProgram, m_store.ConnectDatabase());
  EXPECT_EQ(1, m_ui.dialogs);
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("Cannot log in to the database"));
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages()[0].style & MB_ICON_MASK);
  // Nothing was saved: the file holds what the dialog found (created empty).
  EXPECT_EQ("", ReadFileBytes(LoginFile()));
}

TEST_F(ConnectToServer, RefusedRetryEndsTheLoop) {
  m_ui.typed = {{m_login.user, "wrong"}, {m_login.user, m_login.password}};
  m_messages.QueueAnswer(IDCANCEL);
  ASSERT_EQ(CClientRecordStore::kConnectEndProgram, m_store.ConnectDatabase());
  EXPECT_EQ(1, m_ui.dialogs);
  ASSERT_EQ(2u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[1].find("Cannot log in to the database"));
}

// A database the server does not have: the server's text is shown, the login dialog is
// offered as after any refused login, and when the operator gives up the program says
// to create the database.
TEST_F(ConnectToServer, MissingDatabaseShowsTheErrorOffersTheLoginAndSaysCreateItFirst) {
  // The login is right; only the database is not on the server.
  CDbLoginStore stored(wxString::FromUTF8(LoginFile()));
  stored.SetLogin(0, m_login.user, m_login.password);
  ASSERT_TRUE(stored.SaveLogins());
  const wxString missing = m_db.Name() + "_none";
  AppProfile().WriteProfileString("ODBC", "Database", missing);

  ASSERT_EQ(CClientRecordStore::kConnectEndProgram, m_store.ConnectDatabase());
  EXPECT_EQ(1, m_ui.dialogs);
  ASSERT_EQ(2u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("42000")) << m_messages.Texts()[0];
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find(missing.utf8_str().data())) << m_messages.Texts()[0];
  // The box of the failed USE itself: an OK button and no icon.
  EXPECT_EQ(unsigned(MB_OK), m_messages.Messages()[0].style);
  EXPECT_EQ("Create Database first then restart the program !", m_messages.Texts()[1]);
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages()[1].style & MB_ICON_MASK);
  EXPECT_FALSE(m_store.m_odbc.IsConnected());

  // A typed login that reaches the server shows the error and asks whether to retry.
  m_messages.Clear();
  WriteFileBytes(LoginFile(), "");
  RecordingStore typed;
  ScriptedUi ui;
  ui.typed = {{m_login.user, m_login.password}};
  typed.m_pStartupUi = &ui;
  m_messages.QueueAnswer(IDOK);
  m_messages.QueueAnswer(IDRETRY);
  ASSERT_EQ(CClientRecordStore::kConnectEndProgram, typed.ConnectDatabase());
  EXPECT_EQ(2, ui.dialogs);
  ASSERT_EQ(3u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("42000")) << m_messages.Texts()[0];
  EXPECT_EQ("Connect to database failed, Check User Name and Password, Please!", m_messages.Texts()[1]);
  EXPECT_EQ("Create Database first then restart the program !", m_messages.Texts()[2]);
}

TEST_F(ConnectToServer, DataSourceNamingAMissingDatabaseSaysCreateItFirst) {
  // A data source of its own whose login itself names the missing database, so the
  // server refuses the login rather than the database selected after it.
  const char* ini = std::getenv("ODBCINI");
  ASSERT_NE(nullptr, ini);
  const std::string original = ini;
  const wxString missing = m_db.Name() + "_none";
  std::string sources = ReadFileBytes(original);
  const size_t port = sources.find("PORT=");
  ASSERT_NE(std::string::npos, port);
  const std::string portLine = sources.substr(port, sources.find('\n', port) - port);
  sources += "\n[VigilNoDatabase]\nDriver=MariaDB Unicode\nSERVER=127.0.0.1\n" + portLine +
             "\nDATABASE=" + std::string(missing.utf8_str()) + "\n";
  const std::string copy = m_tmp.File("odbc.ini");
  WriteFileBytes(copy, sources);
  ::setenv("ODBCINI", copy.c_str(), 1);
  AppProfile().WriteProfileString("ODBC", "DSN", "VigilNoDatabase");
  AppProfile().WriteProfileString("ODBC", "Database", missing);
  CDbLoginStore stored(wxString::FromUTF8(LoginFile()));
  stored.SetLogin(0, m_login.user, m_login.password);
  ASSERT_TRUE(stored.SaveLogins());

  const int result = m_store.ConnectDatabase();
  ::setenv("ODBCINI", original.c_str(), 1);
  ASSERT_EQ(CClientRecordStore::kConnectEndProgram, result);
  EXPECT_EQ(1, m_ui.dialogs) << "a refused login offers the login dialog";
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ("Create Database first then restart the program !", m_messages.Texts()[0]);
  EXPECT_NE(std::string::npos, m_store.m_odbc.m_strLastError.find("42000"))
      << m_store.m_odbc.m_strLastError;
}

}  // namespace
}  // namespace vigil::test
