// The live tail in SQL mode while the database server is stopped and started again (a
// MariaDB server of this program's own): the rows stored before, during and after the
// outage are each shown once, in order.
#include "event_test_data.h"
#include "eventlog/view/live_tail.h"
#include "eventlog_table.h"
#include "private_mariadb.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vigil::test {
namespace {

TEST(SqlLiveTailOutage, RowsOfAServerRestartAreShownOnceEachInOrder) {
  PrivateMariaDb server;
  ASSERT_TRUE(server.Ready()) << server.LastOutput();
  TempDir dir;
  OpenTestProfile(dir.Path());
  MessageRecorder messages;
  ScratchDatabase db;
  CreateEventlogTable(db, ByteColumns::Binary);
  uint64_t now = 1000;
  ZOdbcConnection conn;
  conn.SetTickSource([&now] { return now; });
  ASSERT_TRUE(ConnectTo(conn, db.Name())) << conn.m_strLastError;

  EventRecord buffer{};
  const LiveTailDay day{2026, 3, 7};
  uint64_t cursor = 0;
  std::vector<uint64_t> seen;
  const auto step = [&] {
    return LiveTailDrain(1, conn, buffer, day, cursor,
                         [&seen](uint64_t recIndex) { seen.push_back(recIndex); },
                         LiveTailBudget{1}) == 1;
  };
  const auto insert = [&db](uint64_t index) {
    InsertEventlogRow(db, ByteColumns::Binary,
                      RecordBuilder().Code(16).Time(8, int(index % 60), 0).Build(), index);
  };

  insert(1);
  insert(2);
  ASSERT_TRUE(step());
  insert(3);  // stored, not yet shown when the server goes down

  ASSERT_TRUE(server.Stop()) << server.LastOutput();
  EXPECT_FALSE(step());
  EXPECT_FALSE(step());
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("was lost"), std::string::npos) << messages.Texts()[0];

  ASSERT_TRUE(server.Start()) << server.LastOutput();
  insert(4);
  insert(5);
  EXPECT_FALSE(step()) << "the next reconnect is not due yet";
  now += ZOdbcOutage::kFirstRetryMs;
  for (int ticks = 0; ticks < 10 && step();) ++ticks;
  insert(6);
  EXPECT_TRUE(step());
  EXPECT_FALSE(step());

  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(cursor, 6u);
  ASSERT_EQ(messages.Texts().size(), 2u);
  EXPECT_NE(messages.Texts()[1].find("is back"), std::string::npos) << messages.Texts()[1];
}

}  // namespace
}  // namespace vigil::test
