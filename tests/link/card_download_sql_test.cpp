// The card download from a record store in SQL mode (a database of its own on the
// private MariaDB server): every family's controller holds the users of the database.
#include <gtest/gtest.h>

#include "card_download_checks.h"
#include "sql_test_db.h"

namespace vigil::test {
namespace {

class SqlCardDownloadTest : public CardDownloadTest {
 protected:
  void ConnectStore() override {
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
  }
  ScratchDatabase db;
};

TEST_F(SqlCardDownloadTest, EveryFamilyHoldsTheUsersOfTheDatabase) { CheckEveryFamily(); }

// The users are read a run of 1,000 at a time, their own sets a run at a time: users on
// both sides of a run's edge, own-set users among them (991, 996, 1001, 1006), go out as
// the single reads of the store give them, to the families that carry door rights,
// sixteen per-door zones, door maps and 0x29 records.
TEST_F(SqlCardDownloadTest, UsersAcrossARunEdgeGoOutAsTheSingleReadsGiveThem) {
  for (uint32_t u = 990; u <= 1010; ++u) WriteUser(u, User(u));
  for (uint8_t node : {uint8_t(32), uint8_t(101), uint8_t(23), uint8_t(16), uint8_t(20)}) {
    SCOPED_TRACE("node " + std::to_string(node));
    const ControllerDump dump = DownloadAndCompare(node, 992, 1008);
    if (node == 101) {
      EXPECT_EQ(3u, dump.zones.size());  // 996, 1001, 1006
    }
    if (node == 23) {
      EXPECT_EQ(3u, dump.doorMaps.size());
    }
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

}  // namespace
}  // namespace vigil::test
