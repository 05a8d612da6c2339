// The card download from a record store in SQL mode (a database of its own on the
// private MariaDB server): every family's controller holds the users of the database;
// users the read-ahead could not read while the users' table was away are read again
// once it is back, before the controller's turn ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "card_download_checks.h"
#include "link/family_codes.h"
#include "resources/string_table.h"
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

// The users' table is away while the read-ahead reads the users 1 to 30 (as when the
// database is down), and back, or not, when the card phase first shows its user count,
// past user 10 (the reads have all failed by then: the run is read whole before its
// first user is handed out).
// A table that came back: every user goes out, each family's way, and nobody is named
// as left out; a table still away: nobody goes out, and all 30 are named.
TEST_F(SqlCardDownloadTest, UsersTheReadAheadMissedAreReadAgainOnceTheStoreIsBack) {
  WriteUsers(31);
  const auto setTable = [this](bool away) {
    ASSERT_TRUE(store.m_odbc.ExecuteSql(away ? "RENAME TABLE Tbl_users_profile TO Tbl_users_away;"
                                             : "RENAME TABLE Tbl_users_away TO Tbl_users_profile;"));
  };
  const struct {
    uint8_t node;
    bool back;
  } cases[] = {{32, true}, {20, true}, {15, true}, {101, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.node) + (c.back ? ", table back" : ", table still away"));
    prompts.texts.clear();
    setTable(true);
    CaptionHook progress(LoadResString(10023).utf8_string() + "  000", [&] {
      if (c.back) setTable(false);
    });
    const uint8_t family = FamilyOfNode(c.node);
    CardDownload download(DownloadContext{*link, store, *table, progress, [](int) {}, clock}, 0, c.node, family,
                          FamilyCardCapacity(family, static_cast<uint32_t>(store.m_nMaxUsers)), 1, 30);
    EXPECT_EQ(1, download.Run());
    if (!c.back) setTable(false);
    const ControllerDump dump = Dump(c.node);
    if (c.back) {
      EXPECT_EQ(30u, dump.users.size());
      for (uint32_t u = 1; u <= 30; ++u) EXPECT_EQ(Expected(u, c.node), dump.users.count(u) ? dump.users.at(u) : DumpFields{}) << "user " << u;
      EXPECT_TRUE(download.UnreadableUsers().empty());
      EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
    } else {
      EXPECT_TRUE(dump.users.empty());
      EXPECT_EQ(30u, download.UnreadableUsers().size());
      ASSERT_EQ(1u, prompts.texts.size());
      EXPECT_NE(std::string::npos, prompts.texts[0].find("30 user records could not be read"));
    }
  }
}

// The own door-group sets are read by range; a fetch of them that fails after the query
// opened is a failed read (the driver in use reads whole results at once, so the
// failure is one a test plans). Once: the users are read again one by one and every one
// goes out with his doors.
TEST_F(SqlCardDownloadTest, AFailedRangeReadOfTheSetsIsReadAgainUserByUser) {
  WriteUsers(42);
  for (uint8_t node : {uint8_t(23), uint8_t(101)}) {
    SCOPED_TRACE("node " + std::to_string(node));
    auto fetches = std::make_shared<std::atomic<int>>(0);
    {
      FetchFaultPlan once([fetches](const wxString& sql) {
        return sql.Contains("Tbl_DoorGroupSet") && fetches->fetch_add(1) == 0;
      });
      DownloadAndCompare(node, 1, 40);
    }
    EXPECT_GT(fetches->load(), 1) << "the range read failed and the sets were read again";
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// Every read of the sets fails: the users of door group 255 are listed as not sent and
// never go out without doors, also to the families that get the sets in a later phase
// (door maps on node 13, 0x29 records of the rights at the door on node 15), whose card
// records would otherwise name group 255 with no set to follow; the others go out.
TEST_F(SqlCardDownloadTest, UsersWhoseSetCannotBeReadAreListedAsNotSentNeverSentWithoutDoors) {
  WriteUsers(42);
  for (uint8_t node : {uint8_t(13), uint8_t(15), uint8_t(32), uint8_t(101)}) {
    SCOPED_TRACE("node " + std::to_string(node));
    prompts.texts.clear();
    {
      FetchFaultPlan always([](const wxString& sql) { return sql.Contains("Tbl_DoorGroupSet"); });
      EXPECT_EQ(1, DownloadCards(node, 1, 40));
    }
    const ControllerDump dump = Dump(node);
    EXPECT_EQ(32u, dump.users.size());
    for (uint32_t u = 1; u <= 40; ++u) EXPECT_EQ(u % 5 != 1, dump.users.count(u) == 1) << "user " << u;
    EXPECT_TRUE(dump.doorMaps.empty());
    EXPECT_TRUE(dump.zones.empty());
    ASSERT_EQ(1u, prompts.texts.size());
    EXPECT_NE(std::string::npos, prompts.texts[0].find("8 user records could not be read and were not sent"))
        << prompts.texts[0];
    EXPECT_NE(std::string::npos, prompts.texts[0].find("1, 6, 11, 16, 21, 26, 31, 36")) << prompts.texts[0];
  }
}

}  // namespace
}  // namespace vigil::test
