// The live tail and a reader of a day in SQL mode while the database server is stopped
// and started again (a MariaDB server of this program's own): the rows stored before,
// during and after the outage are each shown once, in order, and a day's reading that
// the outage cuts goes on where it stopped once the server is back.
#include "event_test_data.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/view/live_tail.h"
#include "eventlog_table.h"
#include "private_mariadb.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vigil::test {
namespace {

// One server for the program's tests: a second server made in the same process would
// find the environment pointing at the first one's removed folder.
class OwnServerOutage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<PrivateMariaDb>(); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->LastOutput();
    OpenTestProfile(dir.Path());
    db = std::make_unique<ScratchDatabase>();
    conn.SetTickSource([this] { return now; });
    ASSERT_TRUE(ConnectTo(conn, db->Name())) << conn.m_strLastError;
  }
  // A test that failed half way must not leave the server down for the next one.
  void TearDown() override { server->Start(); }

  static std::unique_ptr<PrivateMariaDb> server;
  TempDir dir;
  MessageRecorder messages;
  std::unique_ptr<ScratchDatabase> db;
  uint64_t now = 1000;  // the connection's clock, ms
  ZOdbcConnection conn;
};

std::unique_ptr<PrivateMariaDb> OwnServerOutage::server;

TEST_F(OwnServerOutage, LiveTailRowsOfAServerRestartAreShownOnceEachInOrder) {
  CreateEventlogTable(*db, ByteColumns::Binary);

  EventRecord buffer{};
  const LiveTailDay day{2026, 3, 7};
  uint64_t cursor = 0;
  std::vector<uint64_t> seen;
  LiveTail tail(1, buffer, day, cursor);
  const auto step = [&] {
    const LiveTailStep shown =
        tail.Drain(conn, [&seen](uint64_t recIndex) { seen.push_back(recIndex); }, LiveTailBudget{1});
    cursor = tail.Cursor();
    EXPECT_TRUE(shown.notice.empty()) << "a lost database is the connection's to tell";
    return shown.decoded == 1;
  };
  const auto insert = [this](uint64_t index) {
    InsertEventlogRow(*db, ByteColumns::Binary,
                      RecordBuilder().Code(16).Time(8, int(index % 60), 0).Build(), index);
  };

  insert(1);
  insert(2);
  // Both come in one block, kept by the tail between its steps.
  ASSERT_TRUE(step());
  ASSERT_TRUE(step());
  insert(3);  // stored, not yet shown when the server goes down

  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_FALSE(step());
  EXPECT_FALSE(step());
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("was lost"), std::string::npos) << messages.Texts()[0];

  ASSERT_TRUE(server->Start()) << server->LastOutput();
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

TEST_F(OwnServerOutage, ADayCutByAServerStopIsReadOnWhereItStoppedOnceTheServerIsBack) {
  CreateEventlogTable(*db, ByteColumns::TinyInt);
  // Two and a half blocks, four rows a second.
  std::vector<TimedRow> rows;
  for (uint64_t i = 1; i <= 5 * CEventReader::kSqlBlockRows / 2; ++i) rows.push_back({i, 8 * 3600 + int(i) / 4});
  InsertTimedRows(*db, ByteColumns::TinyInt, rows);

  EventRecord record{};
  CEventReader reader(1, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  std::vector<uint64_t> read;
  const auto readOn = [&] {
    while (reader.ReadNext(conn) == 1) read.push_back(GetRecordIndex(record));
  };
  for (unsigned n = 0; n < CEventReader::kSqlBlockRows; ++n) {
    ASSERT_EQ(reader.ReadNext(conn), 1) << conn.m_strLastError;
    read.push_back(GetRecordIndex(record));
  }
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  readOn();
  EXPECT_TRUE(reader.Failed()) << "an outage is not the end of the day";
  EXPECT_EQ(read.size(), CEventReader::kSqlBlockRows);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("was lost"), std::string::npos) << messages.Texts()[0];

  ASSERT_TRUE(server->Start()) << server->LastOutput();
  readOn();
  EXPECT_TRUE(reader.Failed()) << "the next reconnect is not due yet";
  now += ZOdbcOutage::kFirstRetryMs;
  readOn();
  EXPECT_FALSE(reader.Failed()) << conn.m_strLastError;
  std::vector<uint64_t> all;
  for (const TimedRow& r : rows) all.push_back(r.index);
  EXPECT_EQ(read, all);
  ASSERT_EQ(messages.Texts().size(), 2u);
  EXPECT_NE(messages.Texts()[1].find("is back"), std::string::npos) << messages.Texts()[1];
}

}  // namespace
}  // namespace vigil::test
