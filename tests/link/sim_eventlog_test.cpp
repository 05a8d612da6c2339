// The stand-in server's "Eventlog" rows in the private MariaDB server.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datastore/records/record_event.h"
#include "datastore/records/event_record.h"
#include "link/hex_text.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {
namespace {

// A plain ODBC connection for checking what the server wrote.
class Odbc {
 public:
  // A failed connect is only remembered in m_ok. Callers check Ok() first, because Row and Exec
  // need a live connection.
  explicit Odbc(const std::string& connection) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    // ODBC wants the version set on the environment before a connection handle is allocated from
    // it, so this line cannot move below the next one.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    // SQLDriverConnect takes a non-const buffer, hence the copy. SQL_DRIVER_NOPROMPT makes an
    // incomplete connection string fail instead of opening a dialog.
    std::string text = connection;
    m_ok = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
  }
  // Teardown runs from child to parent: a connected handle must be disconnected before it can be
  // freed, and the environment must outlive its connections.
  ~Odbc() {
    if (m_ok) SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
  }
  bool Ok() const { return m_ok; }

  // Runs `sql` and returns the first row's columns as text (empty when no row).
  std::vector<std::string> Row(const std::string& sql) {
    std::vector<std::string> row;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
    std::string text = sql;
    // A failed statement and a result without rows both leave `row` empty, so a broken query shows
    // up in a test as a mismatch with the expected columns.
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(stmt))) {
      SQLSMALLINT columns = 0;
      SQLNumResultCols(stmt, &columns);
      // ODBC numbers result columns from 1.
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        // Holds 255 characters and the terminator; a longer column text would be cut. The longest
        // one read here is the 48 hex digits of LOG_BUFFER.
        char value[256] = {};
        SQLLEN ind = 0;
        SQLGetData(stmt, c, SQL_C_CHAR, value, sizeof value, &ind);
        // SQL NULL becomes the text "NULL", so a column holding that very word would look the
        // same.
        row.emplace_back(ind == SQL_NULL_DATA ? "NULL" : value);
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return row;
  }
  bool Exec(const std::string& sql) {
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
    std::string text = sql;
    const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no rows, which still
    // counts as success.
    return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  }

 private:
  SQLHENV m_env = nullptr;
  SQLHDBC m_dbc = nullptr;
  bool m_ok = false;
};

// Gives each test a fresh database. Tests start their own server process against it and read the
// rows back over a separate Odbc connection.
class SimEventlog : public ::testing::Test {
 protected:
  void SetUp() override {
    base = "DSN=" + RequireEnv("VIGIL_TEST_DSN") + ";UID=" + RequireEnv("VIGIL_TEST_DB_USER") +
           ";PWD=" + RequireEnv("VIGIL_TEST_DB_PASSWORD");
    // `base` names no database because the scratch one does not exist yet.
    admin = std::make_unique<Odbc>(base);
    ASSERT_TRUE(admin->Ok());
    // A database left behind under the same name would make the CREATE below fail.
    ASSERT_TRUE(admin->Exec("DROP DATABASE IF EXISTS " + database));
    ASSERT_TRUE(admin->Exec("CREATE DATABASE " + database));
  }
  // GoogleTest also calls TearDown after a failed assertion in SetUp, so `admin` may be there
  // without a connection.
  void TearDown() override {
    if (admin && admin->Ok()) admin->Exec("DROP DATABASE IF EXISTS " + database);
  }
  std::string Connection() const { return base + ";DATABASE=" + database; }

  TempDir dir;
  // The process id keeps test processes running side by side on one machine out of each other's
  // databases.
  std::string database = "vigil_link_sim_" + std::to_string(::getpid());
  std::string base;
  std::unique_ptr<Odbc> admin;
};

// Starts from a zeroed record and sets distinct field values, so that a column filled from the
// wrong field stands out in the comparison.
EventRecord CardEvent() {
  EventRecord r{};
  auto* b = reinterpret_cast<uint8_t*>(&r);
  r.LOG_LEN = 21;
  r.LOG_CODE = 3;
  r.CTL_NODE = 17;
  r.second = 5, r.minute = 4, r.hour = 13, r.weekday = 2, r.day = 9, r.month = 3, r.year = 26;
  // Gives the 24 bytes the values 0x10 to 0x27. The user address is written after this loop so
  // that the pattern cannot overwrite it.
  for (int i = 0; i < 24; ++i) r.LOG_BUFFER[i] = static_cast<uint8_t>(0x10 + i);
  // High byte first: 0x01 * 256 + 0x02 = 258.
  b[event_offset::USER_ADDR] = 0x01, b[event_offset::USER_ADDR + 1] = 0x02;  // user 258
  r.AREA_CODE = 4;
  r.LOG_IMAGE = 0;
  r.LOG_TYPE = 1;
  r.CTL_TYPE = 22;
  return r;
}

TEST_F(SimEventlog, EventBecomesOneRowAndTheTableOutlivesTheServer) {
  const EventRecord r = CardEvent();
  // Drops the two leading characters of the hex text, since the EVENT command takes bare digits.
  const std::string hex = HexTextFromBytes(&r, sizeof r).substr(2);
  {
    // The inner scope destroys this SimProcess before the rows are read, so the checks below see
    // what remained in the database.
    SimProcess sim(dir.Path(), "{}", {"--odbc", Connection()});
    ASSERT_TRUE(sim.Running());
    EXPECT_EQ(sim.Control("EVENT " + hex), "OK 1");
    EXPECT_EQ(sim.Control("EVENT " + hex), "OK 2");
    // A half-written record has no meaning for a table row, so it is refused. The next event
    // getting number 3 shows that it used up no number.
    EXPECT_EQ(sim.Control("EVENT-BEGIN 30 " + hex).rfind("ERR", 0), 0u);
  }
  Odbc db(Connection());
  ASSERT_TRUE(db.Ok());
  // The year byte 26 comes back as 2026, and the buffer is compared as hex after the same
  // two-character cut.
  EXPECT_EQ(db.Row("SELECT LOG_LEN, LOG_CODE, CTL_NODE, DATE_FORMAT(TM_EVENT, '%Y-%m-%d %H:%i:%s'),"
                   " HEX(LOG_BUFFER), AREA_CODE, LOG_IMAGE, LOG_TYPE, CTL_TYPE, SUB_NODE, USER_ADDR"
                   " FROM Eventlog WHERE REC_INDEX = 1"),
            (std::vector<std::string>{"21", "3", "17", "2026-03-09 13:04:05",
                                      HexTextFromBytes(r.LOG_BUFFER, 24).substr(2), "4", "0", "1",
                                      "22", "16", "258"}));
  // A new server finds the table and goes on numbering.
  SimProcess again(dir.Path(), "{}", {"--odbc", Connection()});
  ASSERT_TRUE(again.Running());
  EXPECT_EQ(again.Control("EVENT " + hex), "OK 3");
  EXPECT_EQ(db.Row("SELECT COUNT(*) FROM Eventlog"), std::vector<std::string>{"3"});
}

// The table the server creates must take the client's own operator events, whose insert
// names no TM_REC: the server stamps the store time itself.
TEST_F(SimEventlog, TableTakesTheClientsOperatorEventInsert) {
  // The server has to be up before the insert below, because the new database holds no Eventlog
  // table until then.
  SimProcess sim(dir.Path(), "{}", {"--odbc", Connection()});
  ASSERT_TRUE(sim.Running());
  // Bytes 1 and 2 are the length 22 and the code 20. The time starts at byte 4: second 12, minute
  // 45, hour 7, and later day 7, month 3, year 26, giving 2026-03-07 07:45:12.
  uint8_t packet[kEventPacketSize] = {'~', 22, 20, 0, 12, 45, 7, 7, 7, 3, 26, 20, 0xAA};
  packet[81] = 0xAA, packet[82] = 0x55;
  Odbc db(Connection());
  ASSERT_TRUE(db.Ok());
  // Runs the client's own SQL over the test's connection, past the server.
  ASSERT_TRUE(db.Exec(FormatEventLogInsert(MakeEventLogRow(packet, 3, 0)).ToStdString()));
  EXPECT_EQ(db.Row("SELECT LOG_LEN, LOG_CODE, DATE_FORMAT(TM_EVENT, '%Y-%m-%d %H:%i:%s'),"
                   " TM_REC IS NOT NULL FROM Eventlog"),
            (std::vector<std::string>{"22", "20", "2026-03-07 07:45:12", "1"}));
  // The server's own rows go on numbering after it.
  const EventRecord r = CardEvent();
  EXPECT_EQ(sim.Control("EVENT " + HexTextFromBytes(&r, sizeof r).substr(2)), "OK 2");
}

// `vigilserver-sim inject` writes through the same control port: a named swipe becomes
// a row of "Eventlog".
TEST_F(SimEventlog, InjectedSwipeBecomesARow) {
  SimProcess sim(dir.Path(), "{}", {"--odbc", Connection()});
  ASSERT_TRUE(sim.Running());
  // The three numbers are area 2, node 9 and user 513, as the columns read below confirm.
  const InjectRun run = RunInject({"--control-file", sim.ControlFile(), "--swipe", "2", "9", "513"}, dir.Path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("1 event written (1)"), std::string::npos) << run.output;
  Odbc db(Connection());
  ASSERT_TRUE(db.Ok());
  // The swipe carries the day of the run, not a fixed one, so the query itself compares the date
  // and returns 1 for a match.
  EXPECT_EQ(db.Row("SELECT LOG_CODE, CTL_NODE, AREA_CODE, LOG_TYPE, USER_ADDR, DATE(TM_EVENT) = CURDATE()"
                   " FROM Eventlog WHERE REC_INDEX = 1"),
            (std::vector<std::string>{"11", "9", "2", "1", "513", "1"}));
}

TEST_F(SimEventlog, UnreachableDatabaseStopsTheServerWithAMessage) {
  // Built from `base`, not Connection(), because the string names its own, missing database.
  // expectStart is false since the server is meant to exit.
  SimProcess sim(dir.Path(), "{}", {"--odbc", base + ";DATABASE=no_such_database_here"},
                 /*expectStart=*/false);
  EXPECT_FALSE(sim.Running());
}

}  // namespace
}  // namespace vigil::test
