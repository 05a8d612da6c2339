// ZOdbcConnection against the private MariaDB server: login failures and their texts,
// the data-source lookup, the idle reconnect, statements with and without parameters,
// and transactions.
#include "datastore/schema/db_dialect.h"
#include "datastore/odbc/held_transaction_loss.h"
#include "datastore/odbc/odbc_connection.h"
#include "datastore/record_sql.h"
#include "platform/message_box.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <regex>

namespace vigil {
namespace {

using test::ConnectTo;
using test::Scalar;
using test::MessageRecorder;
using test::ScratchDatabase;
using test::TestLogin;

// std::regex and std::string comparisons work on bytes, so texts are turned into UTF-8 before they
// are matched.
std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

TEST(SqlLogin, WrongPasswordLeavesOneLinePerDiagnosticRecord) {
  const auto login = TestLogin();
  ZOdbcConnection conn;
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  ASSERT_TRUE(conn.SetDsnName(login.dsn));
  ASSERT_TRUE(conn.SetDatabaseName(login.database));
  // Leftover text that the pattern below cannot match: regex_match must cover the whole string, so
  // this shows that Connect replaces the old error and does not append to it.
  conn.m_strLastError = "text of an earlier failure";
  MessageRecorder messages;

  // Adding a letter makes the password wrong whatever the configured one is.
  EXPECT_EQ(conn.Connect(login.user, login.password + "x"), 0);

  EXPECT_TRUE(std::regex_match(Utf8(conn.m_strLastError),
                               std::regex("\t\t28000:[^\n]*Access denied for user 'vigil'@[^\n]*\n")))
      << conn.m_strLastError;
  EXPECT_FALSE(conn.IsConnected());
  EXPECT_TRUE(messages.Messages().empty()) << "a refused login is the caller's to show";
  // A login that failed leaves nothing to renew, so EnsureConnected reports 0 and does not try the
  // credentials again.
  EXPECT_EQ(conn.EnsureConnected(), 0);
}

// The driver manager looks up the data source before it loads a driver, so the SQL Server engine
// can be tried here without such a server, and both engines give the same text.
TEST(SqlLogin, MissingDataSourceGivesTheDriverManagerText) {
  const auto login = TestLogin();
  for (int engine : {ZOdbcConnection::kEngineMariaDB, ZOdbcConnection::kEngineMSSQL}) {
    ZOdbcConnection conn;
    conn.m_nEngine = engine;
    ASSERT_TRUE(conn.SetDsnName("NoSuchSource"));
    ASSERT_TRUE(conn.SetDatabaseName(login.database));
    EXPECT_EQ(conn.Connect(login.user, login.password), 0);
    EXPECT_EQ(Utf8(conn.m_strLastError),
              "\t\tIM002:[unixODBC][Driver Manager]Data source name not found and no default "
              "driver specified\n")
        << "engine " << engine;
  }
}

// Covers other letter case and a name cut short by one letter: "VigilTes" must not match as a
// prefix of "VigilTest".
TEST(SqlLogin, DataSourceLookupIsExactAndCaseSensitive) {
  const auto login = TestLogin();
  const struct {
    const char* name;
    int exists;
  } cases[] = {{"VigilTest", 1}, {"vigiltest", 0}, {"VIGILTEST", 0}, {"VigilTes", 0},
               {"NoSuchSource", 0}};
  // The one case expected to exist is written out in the table, so this stops the test if the
  // configured source has another name.
  ASSERT_EQ(Utf8(login.dsn), "VigilTest");
  for (const auto& c : cases) {
    ZOdbcConnection conn;
    EXPECT_EQ(conn.DsnExists(c.name), c.exists) << c.name;
    if (!c.exists) {
      EXPECT_EQ(Utf8(conn.m_strLastError), "No more DSNs to enumerate") << c.name;
    }
  }
}

TEST(SqlLogin, MissingDatabaseIsToldApartAndClosesTheConnection) {
  const auto login = TestLogin();
  ZOdbcConnection conn;
  MessageRecorder messages;
  // The login itself succeeds and selecting the database then fails, which is why a message box
  // appears here but not for a refused password. DatabaseWasMissing must still answer after the
  // connection has been closed.
  EXPECT_FALSE(ConnectTo(conn, "no_such_database"));
  // The statement's error is shown, as any failed statement's; the start-up can still
  // tell a missing database apart.
  EXPECT_TRUE(conn.DatabaseWasMissing());
  EXPECT_NE(conn.m_strLastError.find("42000"), std::string::npos) << conn.m_strLastError;
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], Utf8(conn.m_strLastError));
  EXPECT_FALSE(conn.IsConnected());
  EXPECT_EQ(conn.EnsureConnected(), 0);

  CVigilClientDB_MariaDB dialect;
  ZOdbcConnection other;
  other.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  other.SetDsnName(login.dsn);
  other.SetDatabaseName(login.database);
  // The counterpart on a second connection: opening a database that exists leaves the missing mark
  // unset.
  ASSERT_EQ(dialect.Open(other, login.user, login.password), 1);
  EXPECT_FALSE(other.DatabaseWasMissing());
  other.SetDatabaseName("NoSuchDatabase");
  // The connection stays open while another name is asked for, so a missing database can be
  // detected without losing the session.
  EXPECT_EQ(dialect.DatabaseExists(other, "NoSuchDatabase"), 0);
  EXPECT_EQ(dialect.DatabaseExists(other, login.database.Upper()), 1) << "letter case is ignored";
}

// The limit is inclusive: 32 units pass and 33 do not. A refused name changes nothing, so the
// database keeps its earlier name and the source name, which was not set before, stays empty.
TEST(SqlLogin, NamesLongerThan32UnitsAreRefused) {
  ZOdbcConnection conn;
  EXPECT_TRUE(conn.SetDatabaseName(wxString('d', 32)));
  EXPECT_FALSE(conn.SetDatabaseName(wxString('d', 33)));
  EXPECT_EQ(conn.GetDatabaseName(), wxString('d', 32));
  EXPECT_FALSE(conn.SetDsnName(wxString('n', 33)));
  EXPECT_EQ(conn.GetDsnName(), "");
}

// EnsureConnected renews a session that was open and went idle. It must not open one for a
// connection that was not logged in yet or was closed on purpose, even though the credentials are
// still stored after Close.
TEST(SqlLogin, NewOrClosedConnectionNeverConnectsByItself) {
  ZOdbcConnection fresh;
  EXPECT_EQ(fresh.EnsureConnected(), 0);
  EXPECT_EQ(fresh.ExecuteSql("SELECT 1;"), 0);

  ScratchDatabase db;
  ZOdbcConnection& conn = db.Conn();
  ASSERT_TRUE(conn.IsConnected());
  conn.Close();
  EXPECT_EQ(conn.EnsureConnected(), 0);
  EXPECT_EQ(conn.GetUserName(), TestLogin().user) << "credentials survive Close";
}

// Logging in again on an open connection ends the earlier session first. The earlier
// session holds a named lock; the server frees it only when that session ends, so the
// observer's wait (bounded, 30 s) ends as soon as the session is gone.
TEST(SqlLogin, SecondConnectEndsTheFirstSession) {
  ScratchDatabase db;
  // Named locks are shared by the whole server, so the scratch database's name is made part of the
  // lock's name.
  const wxString lock = "'" + db.Name() + "_session'";
  ZOdbcConnection conn;
  ASSERT_TRUE(ConnectTo(conn, db.Name()));
  // A timeout of 0 takes the lock at once or fails, so "1" shows that the first session really
  // holds it.
  ASSERT_EQ(Scalar(conn, "SELECT GET_LOCK(" + lock + ", 0);"), "1");
  ASSERT_TRUE(ConnectTo(conn, db.Name()));

  // Another session has to ask, because the reconnected object could not tell whether its own
  // earlier session is gone. The wait is needed because the server may notice the closed session a
  // little later.
  ZOdbcConnection observer;
  ASSERT_TRUE(ConnectTo(observer, TestLogin().database));
  EXPECT_EQ(Scalar(observer, "SELECT GET_LOCK(" + lock + ", 30);"), "1")
      << "the first session still holds the lock";
  EXPECT_EQ(Scalar(observer, "SELECT RELEASE_LOCK(" + lock + ");"), "1");
}

class SqlIdle : public ::testing::Test {
 protected:
  uint64_t now = 1000;
};

TEST_F(SqlIdle, ReconnectsAfterExactlySixHoursIdle) {
  ZOdbcConnection conn;
  conn.SetTickSource([this] { return now; });
  ASSERT_TRUE(ConnectTo(conn, TestLogin().database));
  // The server gives each session its own connection id, so comparing ids tells a kept session
  // from a new login.
  const wxString first = Scalar(conn, "SELECT CONNECTION_ID();");
  ASSERT_FALSE(first.empty());

  // 21600000 - 1 = 21599999 ms, the longest idle time that keeps the session.
  now += ZOdbcConnection::kIdleReconnectMs - 1;
  EXPECT_EQ(Scalar(conn, "SELECT CONNECTION_ID();"), first) << "one millisecond short";

  now += ZOdbcConnection::kIdleReconnectMs;
  const wxString second = Scalar(conn, "SELECT CONNECTION_ID();");
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first) << "idle for exactly 21600000 ms";

  // The ticks are unsigned: 5 ms before the last use differs from it by 18446744073709551611, far
  // above the 21600000 limit.
  now -= 5;  // a clock that went back counts as a very long idle time
  EXPECT_NE(Scalar(conn, "SELECT CONNECTION_ID();"), second);
}

// A database dropped while the connection was idle: the login made again after six hours
// gets in but cannot select it, which is shown once as that statement's failure (an OK
// button, no icon); the caller's own report of the failure adds no second box.
TEST_F(SqlIdle, DatabaseGoneAfterAnIdleTimeIsShownOnce) {
  ScratchDatabase db;
  ZOdbcConnection conn;
  conn.SetTickSource([this] { return now; });
  ASSERT_TRUE(ConnectTo(conn, db.Name()));
  // The connection drops its own database. The session lives on without one, and DO 1 needs no
  // database, so it still works until the idle limit is reached.
  ASSERT_EQ(conn.ExecuteSql("DROP DATABASE `" + db.Name() + "`;"), 1);
  MessageRecorder messages;

  now += ZOdbcConnection::kIdleReconnectMs - 1;
  EXPECT_EQ(conn.ExecuteSql("DO 1;"), 1) << "one millisecond short: the session is used";
  EXPECT_TRUE(messages.Messages().empty());

  now += ZOdbcConnection::kIdleReconnectMs;
  // The same statement worked a moment ago, so its failure must come from the new login, whose
  // text names the dropped database.
  EXPECT_EQ(conn.ExecuteSql("DO 1;"), 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, conn.m_strLastError);
  EXPECT_EQ(messages.Messages()[0].style, unsigned(MB_OK));
  EXPECT_NE(conn.m_strLastError.find(db.Name()), std::string::npos) << conn.m_strLastError;
  EXPECT_FALSE(conn.IsConnected());
  conn.ShowLastErrorOnce(MB_OK | MB_ICONERROR);
  EXPECT_EQ(messages.Messages().size(), 1u);
}

class SqlStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    // NVARCHAR is utf8mb3 on MariaDB, which cannot hold characters outside the basic plane.
    db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(64)) CHARACTER SET utf8mb4;");
  }
  ScratchDatabase db;
  MessageRecorder messages;
};

// ODBC 3 answers SQL_NO_DATA when a searched UPDATE or DELETE touches no row. That has to count as
// success, or such statements would bring up an error box.
TEST_F(SqlStatements, UpdateMatchingNoRowIsSuccessWithoutMessage) {
  EXPECT_EQ(db.Conn().ExecuteSql("UPDATE t SET name = 'x' WHERE id = 42;"), 1);
  EXPECT_EQ(db.Conn().ExecuteSql("DELETE FROM t WHERE id = 42;"), 1);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SqlStatements, FailedStatementShowsTheDriverTextAndKeepsTheConnection) {
  EXPECT_EQ(db.Conn().ExecuteSql("UPDATE no_such_table SET a = 1;"), 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, db.Conn().m_strLastError);
  EXPECT_TRUE(std::regex_match(Utf8(db.Conn().m_strLastError),
                               std::regex("\t\t42S02:[^\n]*no_such_table[^\n]*\n")))
      << db.Conn().m_strLastError;
  // The same connection is used again to show that a statement's error is not taken for a lost
  // session.
  EXPECT_EQ(db.Conn().ExecuteSql("INSERT INTO t VALUES (1, 'a');"), 1);
}

// A batch that tells its failures itself holds every failure: the reports inside it show
// nothing, the batch takes the first failure in plain lines for its own message, and a
// failure no batch took is shown when the hold ends. A hold of losses alone lets an
// ordinary failure be shown at once.
TEST_F(SqlStatements, AHoldOfEveryFailureKeepsTheFirstForTheBatchsMessage) {
  ZOdbcConnection& conn = db.Conn();
  {
    ZHeldTransactionLoss hold(conn, ZHeldTransactionLoss::Keeps::kEveryFailure);
    // Two different tables are missing, so the text that Take returns shows which failure was
    // kept: the first, without the tabs and line end that m_strLastError has.
    EXPECT_EQ(conn.ExecuteSql("UPDATE no_such_table SET a = 1;"), 0);
    EXPECT_EQ(conn.RunSql("UPDATE other_missing_table SET a = 1;"), 0);
    ReportLastError(conn);
    // The text after << is evaluated only when the expectation fails, so index 0 is not read from
    // an empty list.
    EXPECT_TRUE(messages.Messages().empty()) << messages.Texts()[0];
    const std::string taken = Utf8(hold.Take());
    EXPECT_TRUE(std::regex_match(taken, std::regex("42S02: [^\n\t]*no_such_table[^\n\t]*"))) << taken;
    EXPECT_TRUE(hold.Take().empty()) << "given once";
    // After Take the hold is empty and keeps the next failure in the same way. Nobody takes this
    // one, so it is left for the end of the scope.
    EXPECT_EQ(conn.RunSql("UPDATE third_missing_table SET a = 1;"), 0);
    ReportLastError(conn);
    EXPECT_TRUE(messages.Messages().empty());
  }
  ASSERT_EQ(messages.Messages().size(), 1u) << "the failure no batch took, when the hold ends";
  EXPECT_NE(messages.Texts()[0].find("third_missing_table"), std::string::npos) << messages.Texts()[0];
  // Starts the count again, so that the single message expected below belongs to the second hold.
  messages.Clear();
  {
    // Made without the second argument, this hold keeps lost transactions only. The missing table
    // is no such loss, so its box appears at once and Take has nothing to give.
    ZHeldTransactionLoss losses(conn);
    EXPECT_EQ(conn.ExecuteSql("UPDATE no_such_table SET a = 1;"), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(losses.Take().empty());
  }
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// Texts that break or change a statement when pasted into it unescaped.
const char* const kHostileTexts[] = {
    "O'Brien",
    "back\\slash",
    "trailing backslash\\",
    "\\'; DROP TABLE t; --",
    "x'); DELETE FROM t; --",
    "double \"quotes\"",
    "中文姓名",
    "emoji \xF0\x9F\x98\x80",
    "",
};

// The same texts under the server's default mode and with NO_BACKSLASH_ESCAPES, which
// an installation may set: there a backslash is an ordinary character.
TEST_F(SqlStatements, TextParametersAndDialectLiteralsStoreTextUnchanged) {
  // Each text is stored twice, once as a bound parameter and once through TextLiteral, and read
  // back both times. The literal is then used in a WHERE clause, where a count of 2 shows that it
  // means the same text as the parameter.
  CVigilClientDB_MariaDB dialect;
  int id = 0;
  for (const char* mode : {"", ",NO_BACKSLASH_ESCAPES"}) {
    // The session mode is built from the global one, so the first pass runs with the server's own
    // setting and the second adds NO_BACKSLASH_ESCAPES to it.
    ASSERT_EQ(db.Conn().ExecuteSql(wxString("SET SESSION sql_mode = CONCAT(@@GLOBAL.sql_mode, '") +
                                   mode + "');"),
              1);
    for (const char* raw : kHostileTexts) {
      const wxString text = wxString::FromUTF8(raw);
      ++id;
      ASSERT_EQ(db.Conn().ExecuteSql("INSERT INTO t (id, name) VALUES (?, ?);",
                                     {SqlParam::Int(id), SqlParam::Text(text)}),
                1)
          << mode << " " << raw << db.Conn().m_strLastError;
      EXPECT_EQ(Scalar(db.Conn(), wxString::Format("SELECT name FROM t WHERE id = %d;", id)), text)
          << mode << " " << raw;
      ++id;
      const wxString literal = dialect.TextLiteral(text);
      ASSERT_EQ(db.Conn().ExecuteSql(
                    wxString::Format("INSERT INTO t (id, name) VALUES (%d, %s);", id, literal)),
                1)
          << mode << " " << raw << db.Conn().m_strLastError;
      EXPECT_EQ(Scalar(db.Conn(), wxString::Format("SELECT name FROM t WHERE id = %d;", id)), text)
          << mode << " " << literal;
      EXPECT_EQ(Scalar(db.Conn(), "SELECT COUNT(*) FROM t WHERE name = " + literal + ";"), "2")
          << mode << " " << literal;
      // Emptied after each text so that the count of 2 starts afresh. The ids go on rising: 9
      // texts, 2 rows each and 2 modes end at 36.
      ASSERT_EQ(db.Conn().ExecuteSql("DELETE FROM t;"), 1);
    }
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SqlStatements, QueryParametersSelectByText) {
  db.Exec("INSERT INTO t VALUES (1, 'O''Brien'), (2, 'other');");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  // The text is bound unescaped, while the same name in the INSERT above needs its quote doubled.
  ASSERT_EQ(db.Conn().OpenQuery("SELECT id, name FROM t WHERE name = ?;", &stmt, 10,
                                {SqlParam::Text("O'Brien")}),
            1);
  ASSERT_EQ(db.Conn().GetFetchedRowCount(), 1);
  EXPECT_EQ(db.Conn().GetText(0, 0), "1");
  // The statement handle from OpenQuery belongs to the caller, who has to give it back.
  db.Conn().FreeStatement(&stmt);
}

TEST_F(SqlStatements, RollbackDiscardsAndCommitKeeps) {
  ZOdbcConnection& conn = db.Conn();
  db.Exec("INSERT INTO t VALUES (1, 'old');");
  ASSERT_EQ(conn.BeginTransaction(), 1);
  ASSERT_EQ(conn.ExecuteSql("DELETE FROM t WHERE id = 1;"), 1);
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1, 'new');"), 1);
  // The duplicate key undoes just this statement and leaves the transaction open, so the rollback
  // still has the DELETE and the first INSERT to take back.
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1, 'duplicate');"), 0);
  ASSERT_EQ(conn.Rollback(), 1);
  EXPECT_EQ(Scalar(conn, "SELECT name FROM t WHERE id = 1;"), "old");

  ASSERT_EQ(conn.BeginTransaction(), 1);
  ASSERT_EQ(conn.ExecuteSql("UPDATE t SET name = 'kept' WHERE id = 1;"), 1);
  ASSERT_EQ(conn.Commit(), 1);
  EXPECT_EQ(db.Rows("SELECT name FROM t WHERE id = 1;").at(0).at(0), "kept");
}

// The inner Commit returns 1 but makes nothing permanent while the outer transaction is open. The
// outer rollback therefore removes both the inner UPDATE and the later INSERT, leaving the one row
// with its old name.
TEST_F(SqlStatements, ATransactionOpenedInsideAnotherJoinsIt) {
  ZOdbcConnection& conn = db.Conn();
  db.Exec("INSERT INTO t VALUES (1, 'old');");
  ASSERT_EQ(conn.BeginTransaction(), 1);
  {
    Transaction inner(conn);
    ASSERT_TRUE(inner.Started());
    ASSERT_EQ(conn.ExecuteSql("UPDATE t SET name = 'inner' WHERE id = 1;"), 1);
    EXPECT_EQ(inner.Commit(), 1);
  }
  // Neither the inner commit nor the end of the inner object may close the outer transaction.
  EXPECT_TRUE(conn.InTransaction());
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (2, 'outer');"), 1);
  ASSERT_EQ(conn.Rollback(), 1);
  EXPECT_EQ(Scalar(conn, "SELECT name FROM t WHERE id = 1;"), "old");
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "1");

  // On its own it commits.
  {
    Transaction alone(conn);
    ASSERT_TRUE(alone.Started());
    ASSERT_EQ(conn.ExecuteSql("UPDATE t SET name = 'alone' WHERE id = 1;"), 1);
    EXPECT_EQ(alone.Commit(), 1);
  }
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_EQ(Scalar(conn, "SELECT name FROM t WHERE id = 1;"), "alone");
}

TEST(SqlLogin, PasswordWithConnectionStringCharactersLogsIn) {
  ScratchDatabase db;
  // Semicolon, braces, equals sign and space have a meaning in an ODBC connection string.
  // Unquoted, the password would end at its first semicolon, and a closing brace inside a braced
  // value must be doubled.
  const wxString password = "p;w}d{=x 1";
  // Accounts belong to the server and not to the scratch database, so one may be left from a run
  // that stopped early; IF NOT EXISTS accepts it, and the DROP USER at the end removes it.
  db.Exec("CREATE USER IF NOT EXISTS 'vigil_odd'@'127.0.0.1' IDENTIFIED BY 'p;w}d{=x 1';");
  db.Exec("GRANT ALL PRIVILEGES ON `" + db.Name() + "`.* TO 'vigil_odd'@'127.0.0.1';");
  // The data source names the server script's database as the default one.
  db.Exec("GRANT SELECT ON `" + TestLogin().database + "`.* TO 'vigil_odd'@'127.0.0.1';");
  ZOdbcConnection conn;
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  conn.SetDsnName(TestLogin().dsn);
  conn.SetDatabaseName(db.Name());
  EXPECT_EQ(conn.Connect("vigil_odd", password), 1) << conn.m_strLastError;
  conn.Close();
  db.Exec("DROP USER 'vigil_odd'@'127.0.0.1';");
}

}  // namespace
}  // namespace vigil
