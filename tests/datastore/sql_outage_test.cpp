// ZOdbcConnection when its connection is lost: which diagnostics count as a lost
// connection, the reconnect back-off, a session the server ended, a server that is
// stopped and started again (on a MariaDB server of this program's own), a transaction
// cut by a lost session, a transaction begun on a session that ended while idle, and a
// batch that holds the connection's losses for its own message.
#include "datastore/odbc/held_transaction_loss.h"
#include "datastore/odbc/odbc_connection.h"
#include "datastore/odbc/odbc_outage.h"
#include "datastore/record_sql.h"
#include "private_mariadb.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vigil {
namespace {

using test::ConnectTo;
using test::Scalar;
using test::MessageRecorder;
using test::PrivateMariaDb;
using test::ScratchDatabase;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

TEST(SqlOutageRules, ConnectionLossDiagnostics) {
  const struct {
    const char* state;
    long native;
    bool lost;
  } cases[] = {
      {"08S01", 2013, true},  {"08S01", 0, true},     {"08001", 2002, true},
      {"08004", 1040, true},  {"HY000", 2006, true},  {"HY000", 2013, true},
      {"HY000", 2003, true},  {"HY000", 2055, true},  {"70100", 1927, true},
      {"HY000", 1053, true},  {"42S02", 1146, false}, {"23000", 1062, false},
      {"28000", 1045, false}, {"42000", 1049, false}, {"HY000", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsConnectionLost(c.state, c.native), c.lost) << c.state << " " << c.native;
}

TEST(SqlOutageRules, BackOffDoublesFromOneSecondToHalfAMinute) {
  ZOdbcOutage outage;
  EXPECT_FALSE(outage.Active());
  EXPECT_FALSE(outage.RetryDue(0));
  uint64_t now = 100;
  outage.Begin(now);
  EXPECT_TRUE(outage.Active());
  EXPECT_FALSE(outage.RetryDue(now + 999));
  EXPECT_TRUE(outage.RetryDue(now + 1000));
  const uint64_t delays[] = {2000, 4000, 8000, 16000, 30000, 30000};
  for (uint64_t delay : delays) {
    now = outage.NextRetryAt();
    outage.RetryFailed(now);
    EXPECT_EQ(outage.NextRetryAt(), now + delay);
  }
  outage.MakeDue();
  EXPECT_TRUE(outage.RetryDue(now));
  outage.End();
  EXPECT_FALSE(outage.Active());
  EXPECT_FALSE(outage.RetryDue(now + 100000));
}

TEST(SqlOutageRules, DiagnosticsBecomePlainLines) {
  EXPECT_EQ(PlainDiagnostics("\t\t08S01:[ma-3.1.15]Lost connection\n\t\tHY000:second\n"),
            "08S01: [ma-3.1.15]Lost connection\nHY000: second");
  EXPECT_EQ(PlainDiagnostics(""), "no diagnostic from the driver");
}

class SqlOutage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<PrivateMariaDb>(); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->LastOutput();
    db = std::make_unique<ScratchDatabase>();
    db->Exec("CREATE TABLE t (id INTEGER PRIMARY KEY);");
    conn.SetTickSource([this] { return now; });
    ASSERT_TRUE(ConnectTo(conn, db->Name())) << conn.m_strLastError;
  }
  void TearDown() override {
    // A test that failed half way must not leave the server down for the next one.
    server->Start();
  }
  std::vector<std::string> Texts() const { return messages.Texts(); }

  static std::unique_ptr<PrivateMariaDb> server;
  MessageRecorder messages;
  std::unique_ptr<ScratchDatabase> db;
  uint64_t now = 5000;
  ZOdbcConnection conn;
};

std::unique_ptr<PrivateMariaDb> SqlOutage::server;

TEST_F(SqlOutage, SessionEndedByTheServerIsReplacedAndTheStatementRunsOnce) {
  const wxString first = Scalar(conn, "SELECT CONNECTION_ID();");
  ASSERT_FALSE(first.empty());
  db->Exec("KILL " + first + ";");
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1) << conn.m_strLastError;
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM t;")[0][0], "1");
  EXPECT_TRUE(Texts().empty()) << Texts()[0];
  EXPECT_FALSE(conn.IsLinkDown());

  const wxString second = Scalar(conn, "SELECT CONNECTION_ID();");
  db->Exec("KILL " + second + ";");
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "1") << conn.m_strLastError;
  EXPECT_TRUE(Texts().empty());
}

TEST_F(SqlOutage, RestartGivesOneMessageQuietRetriesAfterBackOffAndANoteWhenBack) {
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1);
  ASSERT_TRUE(server->Stop()) << server->LastOutput();

  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "");
  ASSERT_EQ(Texts().size(), 1u);
  const std::string message = Texts()[0];
  EXPECT_NE(message.find("\"" + Utf8(db->Name()) + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("\"VigilTest\""), std::string::npos) << message;
  EXPECT_NE(message.find("was lost"), std::string::npos) << message;
  EXPECT_NE(message.find("What failed:\n"), std::string::npos) << message;
  EXPECT_EQ(message.find('\t'), std::string::npos) << "plain lines, no raw diagnostics";
  EXPECT_TRUE(conn.IsLinkDown());

  // Until the back-off ends, uses fail at once, with a text that says why.
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (2);"), 0);
  EXPECT_NE(Utf8(conn.m_strLastError).find("next attempt to reconnect is in 1 s"),
            std::string::npos)
      << conn.m_strLastError;
  now += 1000;  // the first retry is due; the server is still down
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "");
  EXPECT_NE(Utf8(conn.m_strLastError).find("in 2 s"), std::string::npos) << conn.m_strLastError;
  EXPECT_EQ(Texts().size(), 1u) << "no message per attempt";

  ASSERT_TRUE(server->Start()) << server->LastOutput();
  now += 1999;  // back, but the next attempt is not due yet
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "");
  EXPECT_EQ(Texts().size(), 1u);
  now += 1;
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "1") << conn.m_strLastError;
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_NE(Texts()[1].find("is back"), std::string::npos) << Texts()[1];
  EXPECT_NE(Texts()[1].find("\"" + Utf8(db->Name()) + "\""), std::string::npos) << Texts()[1];
  EXPECT_FALSE(conn.IsLinkDown());
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (3);"), 1);
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(SqlOutage, StaleSessionAfterARestartIsReplacedWithoutAMessage) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (7);"), 1) << conn.m_strLastError;
  EXPECT_EQ(db->Rows("SELECT id FROM t;"), (std::vector<std::vector<wxString>>{{"7"}}));
  EXPECT_TRUE(Texts().empty());
}

// The kept query's value, or "" when its run failed or found no row.
wxString KeptScalar(ZOdbcConnection& conn, int id) {
  KeptQueryRun query(conn, "SELECT id * 10 FROM t WHERE id = ?;", 1);
  if (!query.Run({SqlParam::Int(id)}) || query.Rows() == 0) return wxString();
  return conn.GetText(0, 0);
}

TEST_F(SqlOutage, KeptQueryIsPreparedAgainAfterARestartOrAKilledSession) {
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1), (2), (3);"), 1);
  EXPECT_EQ(KeptScalar(conn, 1), "10") << conn.m_strLastError;
  EXPECT_EQ(KeptScalar(conn, 2), "20") << conn.m_strLastError;

  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  EXPECT_EQ(KeptScalar(conn, 3), "30") << conn.m_strLastError;
  // Another result in between takes the block; the kept query binds it again.
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t;"), "3");
  EXPECT_EQ(KeptScalar(conn, 2), "20") << conn.m_strLastError;

  db->Exec("KILL " + Scalar(conn, "SELECT CONNECTION_ID();") + ";");
  EXPECT_EQ(KeptScalar(conn, 1), "10") << conn.m_strLastError;
  EXPECT_EQ(KeptScalar(conn, 4), "");
  EXPECT_TRUE(Texts().empty()) << Texts()[0];
  EXPECT_FALSE(conn.IsLinkDown());
}

// A session lost inside a transaction fails the whole transaction: no statement runs
// again on the new session (the ones before the loss are gone with the old one), every
// statement until the caller's Commit fails, and the operator reads one message in plain
// words, which the caller's own report of the failure does not repeat.
TEST_F(SqlOutage, TransactionCutByALostSessionFailsWholeWithOnePlainMessage) {
  ASSERT_EQ(conn.BeginTransaction(), 1);
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1);
  db->Exec("KILL " + Scalar(conn, "SELECT CONNECTION_ID();") + ";");
  // Run again on a new session, this statement would be stored without the first one.
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (2);"), 0);
  ASSERT_EQ(Texts().size(), 1u);
  const std::string message = Texts()[0];
  EXPECT_NE(message.find("was lost during a transaction"), std::string::npos) << message;
  EXPECT_NE(message.find("Nothing of the transaction was stored"), std::string::npos) << message;
  EXPECT_NE(message.find("\"" + Utf8(db->Name()) + "\""), std::string::npos) << message;
  EXPECT_EQ(message.find('\t'), std::string::npos) << "plain lines, no raw diagnostics";
  EXPECT_TRUE(conn.InTransaction());
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (3);"), 0);
  ReportLastError(conn);
  EXPECT_EQ(conn.Commit(), 0);
  ReportLastError(conn);
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_EQ(Texts().size(), 1u) << Texts().back();
  EXPECT_FALSE(conn.IsLinkDown());

  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (4);"), 1) << conn.m_strLastError;
  EXPECT_EQ(db->Rows("SELECT id FROM t;"), (std::vector<std::vector<wxString>>{{"4"}}));
  EXPECT_EQ(Texts().size(), 1u);
}

// The same for the statement of many rows, a query and a commit that find the session
// gone; and for a server that is down when the transaction fails (one outage message).
TEST_F(SqlOutage, EveryStepOfATransactionThatFindsTheSessionLostFailsTheTransaction) {
  const struct {
    const char* name;
    std::function<int(ZOdbcConnection&)> step;
  } steps[] = {
      {"rows", [](ZOdbcConnection& c) { return c.ExecuteSqlRows("INSERT INTO t VALUES (?);", {{SqlParam::Int(2)}}); }},
      {"query", [](ZOdbcConnection& c) {
         QueryStatement query(c);
         return query.Open("SELECT id FROM t;", 10);
       }},
      {"commit", [](ZOdbcConnection& c) { return c.Commit(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    messages.Clear();
    db->Exec("DELETE FROM t;");
    ASSERT_EQ(conn.BeginTransaction(), 1) << conn.m_strLastError;
    ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1);
    db->Exec("KILL " + Scalar(conn, "SELECT CONNECTION_ID();") + ";");
    EXPECT_EQ(step.step(conn), 0);
    ReportLastError(conn);
    conn.Rollback();
    ReportLastError(conn);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("was lost during a transaction"), std::string::npos) << Texts()[0];
    EXPECT_EQ(db->Rows("SELECT id FROM t;"), (std::vector<std::vector<wxString>>{}));
    EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (5);"), 1) << conn.m_strLastError;
  }

  messages.Clear();
  ASSERT_EQ(conn.BeginTransaction(), 1);
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (6);"), 1);
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (7);"), 0);
  ReportLastError(conn);
  EXPECT_EQ(conn.Commit(), 0);
  ReportLastError(conn);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("was lost"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("keeps trying"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(conn.IsLinkDown());
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  now += ZOdbcOutage::kFirstRetryMs;
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (8);"), 1) << conn.m_strLastError;
  EXPECT_EQ(db->Rows("SELECT id FROM t ORDER BY id;"), (std::vector<std::vector<wxString>>{{"5"}, {"8"}}));
}

// A session that ended while idle (a restart of the server, its idle time-out, a KILL)
// is replaced before a transaction begins, as before a single statement: the
// transaction runs whole on the new session, with no message.
TEST_F(SqlOutage, SessionThatEndedWhileIdleIsReplacedBeforeATransactionBegins) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restart" : "kill");
    db->Exec("DELETE FROM t;");
    if (restart) {
      ASSERT_TRUE(server->Stop()) << server->LastOutput();
      ASSERT_TRUE(server->Start()) << server->LastOutput();
    } else {
      db->Exec("KILL " + Scalar(conn, "SELECT CONNECTION_ID();") + ";");
    }
    ASSERT_EQ(conn.BeginTransaction(), 1) << conn.m_strLastError;
    EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1) << conn.m_strLastError;
    EXPECT_EQ(conn.ExecuteSqlRows("INSERT INTO t VALUES (?);", {{SqlParam::Int(2)}, {SqlParam::Int(3)}}), 1)
        << conn.m_strLastError;
    EXPECT_EQ(conn.Commit(), 1) << conn.m_strLastError;
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM t;")[0][0], "3");
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
  }
}

TEST_F(SqlOutage, CloseOrTheCallersOwnLoginEndsTheOutage) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 0);
  EXPECT_TRUE(conn.IsLinkDown());
  conn.Close();
  EXPECT_FALSE(conn.IsLinkDown());
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  now += ZOdbcOutage::kMaxRetryMs;
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 0) << "a closed connection stays closed";
  EXPECT_EQ(Texts().size(), 1u);

  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  ASSERT_FALSE(ConnectTo(conn, db->Name()));
  EXPECT_FALSE(conn.IsLinkDown()) << "a caller's own failed login is no outage";
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  ASSERT_TRUE(ConnectTo(conn, db->Name())) << conn.m_strLastError;
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 0);
  EXPECT_TRUE(conn.IsLinkDown());
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  ASSERT_TRUE(ConnectTo(conn, db->Name())) << conn.m_strLastError;
  EXPECT_FALSE(conn.IsLinkDown());
  EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (1);"), 1);
  EXPECT_EQ(Texts().size(), 2u) << "one message for each of the two outages";
}

// A batch holds the connection's losses and tells them in its own message: a session
// lost in its transaction (made again at once) or an outage that begins in it (the
// server down) shows no box of the connection's. The text the batch took counts as told
// for as long as the hold lives, whoever reports the failure after; the note that the
// database is back follows the outage the batch told, and those waiting for it hear it.
TEST_F(SqlOutage, ABatchThatHoldsTheLossesTellsThemOnceInItsOwnMessage) {
  int backs = 0;
  const int listener = conn.TellWhenBack([&] { ++backs; });
  const struct {
    const char* name;
    bool stopServer;
    const char* told;
  } cases[] = {
      {"session killed", false, "was lost during a transaction and has been made again"},
      {"server stopped", true, "The program keeps trying to reconnect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    db->Exec("DELETE FROM t;");
    {
      ZHeldTransactionLoss hold(conn);
      ASSERT_EQ(conn.BeginTransaction(), 1) << conn.m_strLastError;
      ASSERT_EQ(conn.RunSql("INSERT INTO t VALUES (1);"), 1) << conn.m_strLastError;
      if (c.stopServer) {
        ASSERT_TRUE(server->Stop()) << server->LastOutput();
      } else {
        db->Exec("KILL " + Scalar(conn, "SELECT CONNECTION_ID();") + ";");
      }
      EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (2);"), 0);
      ReportLastError(conn);
      EXPECT_TRUE(Texts().empty()) << Texts()[0];
      const wxString taken = hold.Take();
      EXPECT_NE(Utf8(taken).find(c.told), std::string::npos) << taken;
      EXPECT_TRUE(hold.Take().empty()) << "given once";
      // Taken, the text is told: no report of the same failure shows it again.
      ReportLastError(conn);
      EXPECT_EQ(conn.RunSql("INSERT INTO t VALUES (3);"), 0);
      ReportLastError(conn);
      EXPECT_EQ(conn.Commit(), 0);
      ReportLastError(conn);
      EXPECT_TRUE(Texts().empty()) << Texts()[0];
    }
    EXPECT_TRUE(Texts().empty()) << "the hold's end tells nothing taken";
    EXPECT_EQ(backs, 0);
    if (c.stopServer) {
      EXPECT_TRUE(conn.IsLinkDown());
      ASSERT_TRUE(server->Start()) << server->LastOutput();
      now += ZOdbcOutage::kMaxRetryMs;
    }
    EXPECT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (4);"), 1) << conn.m_strLastError;
    EXPECT_EQ(db->Rows("SELECT id FROM t;"), (std::vector<std::vector<wxString>>{{"4"}}));
    if (c.stopServer) {
      ASSERT_EQ(Texts().size(), 1u);
      EXPECT_NE(Texts()[0].find("is back"), std::string::npos) << Texts()[0];
      EXPECT_EQ(backs, 1);
    } else {
      EXPECT_TRUE(Texts().empty()) << Texts()[0];
    }
  }
  conn.StopTellingBack(listener);
}

// A loss under a hold that no batch took is shown when the hold ends, once.
TEST_F(SqlOutage, ALossNoBatchTookIsShownWhenTheHoldEnds) {
  {
    ZHeldTransactionLoss hold(conn);
    ASSERT_EQ(conn.BeginTransaction(), 1) << conn.m_strLastError;
    ASSERT_TRUE(server->Stop()) << server->LastOutput();
    EXPECT_EQ(conn.RunSql("INSERT INTO t VALUES (1);"), 0);
    ReportLastError(conn);
    conn.Rollback();
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
  }
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("keeps trying"), std::string::npos) << Texts()[0];
}

TEST_F(SqlOutage, IdleLoginThatFindsTheServerDownStartsAnOutage) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  now += ZOdbcConnection::kIdleReconnectMs;
  EXPECT_EQ(Scalar(conn, "SELECT 1;"), "");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].find("What failed"), std::string::npos) << Texts()[0];
  EXPECT_NE(Texts()[0].find("Reconnecting failed:\n"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(conn.IsLinkDown());
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  now += ZOdbcOutage::kFirstRetryMs;
  EXPECT_EQ(Scalar(conn, "SELECT 1;"), "1") << conn.m_strLastError;
}

}  // namespace
}  // namespace vigil
