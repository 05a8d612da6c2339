// The stand-in server's "Eventlog" writer when the database server restarts, on a
// MariaDB server of this program's own.
#include <gtest/gtest.h>

#include <string>

#include "datastore/records/event_record.h"
#include "link/hex_text.h"
#include "private_mariadb.h"
#include "sim_process.h"
#include "sql_test_db.h"
#include "test_support.h"

namespace vigil::test {
namespace {

std::string EventHex(uint8_t second) {
  EventRecord r{};
  r.LOG_LEN = 21;
  r.LOG_CODE = 3;
  r.CTL_NODE = 17;
  r.second = second, r.minute = 4, r.hour = 13, r.weekday = 2, r.day = 9, r.month = 3;
  r.year = 26;
  r.LOG_TYPE = 1;
  return HexTextFromBytes(&r, sizeof r).substr(2);
}

TEST(SimEventlogOutage, WritesRowsAgainAfterTheDatabaseServerRestarts) {
  PrivateMariaDb server;
  ASSERT_TRUE(server.Ready()) << server.LastOutput();
  ScratchDatabase db;
  const SqlLogin login = TestLogin();
  const std::string connection = "DSN=" + login.dsn.ToStdString() +
                                 ";UID=" + login.user.ToStdString() +
                                 ";PWD=" + login.password.ToStdString() +
                                 ";DATABASE=" + db.Name().ToStdString();
  TempDir dir;
  SimProcess sim(dir.Path(), "{}", {"--odbc", connection});
  ASSERT_TRUE(sim.Running());
  EXPECT_EQ(sim.Control("EVENT " + EventHex(1)), "OK 1");

  // Restarted between two events: the old session is gone; the next event gets a new one.
  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  ASSERT_TRUE(server.Start()) << server.LastOutput();
  EXPECT_EQ(sim.Control("EVENT " + EventHex(2)), "OK 2");

  // While the server is down an event is refused with the reason, not stored.
  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  const std::string refused = sim.Control("EVENT " + EventHex(3));
  EXPECT_EQ(refused.rfind("ERR database unreachable", 0), 0u) << refused;
  ASSERT_TRUE(server.Start()) << server.LastOutput();
  EXPECT_EQ(sim.Control("EVENT " + EventHex(4)), "OK 3");
  EXPECT_EQ(sim.Control("EVENT " + EventHex(5)), "OK 4");

  EXPECT_EQ(db.Rows("SELECT REC_INDEX, SECOND(TM_EVENT) FROM Eventlog ORDER BY REC_INDEX;"),
            (std::vector<std::vector<wxString>>{{"1", "1"}, {"2", "2"}, {"3", "4"}, {"4", "5"}}));
}

}  // namespace
}  // namespace vigil::test
