// The own door-group sets of a range of users read at once, against the single read of
// each user: users with and without a set, at the edges of the 500-row blocks, zones of
// 64 and more, the holiday flag, blobs that are NULL, short or too long; the read of one
// area; a read that fails. In SQL mode and in file mode.
#include "datastore/user_door_sets.h"
#include "record_store_fixture.h"
#include "sql_test_db.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vigil::test {
namespace {

// The users with a set saved through the store: the block edges and a few others.
const int kSavedUsers[] = {0, 3, 499, 500, 501, 999, 1000, 1203};

// A set that differs from user to user, in several areas, with zones of 63 (kept) and
// of 64 and 200 (read as 0), the first and last doors of areas 1 to 3 (an area read
// must take its own edges and nothing of its neighbours'), and the holiday bit with
// other flag bits.
UserDoorGroupSet SetOf(int user) {
  UserDoorGroupSet set{};
  for (int area : {1, 2, 3}) {
    set.doorBits[area * 32] = 0x01;
    set.doorBits[area * 32 + 31] = 0x80;
    set.zone[area * 256] = uint8_t(10 + area);
    set.zone[area * 256 + 255] = uint8_t(20 + area);
  }
  for (int area : {0, 2, 15}) {
    set.doorBits[area * 32 + user % 32] = uint8_t(user % 251 + 1);
    set.zone[area * 256 + user % 256] = uint8_t(user % 63 + 1);
  }
  set.zone[2 * 256 + 7] = 63;
  set.zone[2 * 256 + 8] = 64;
  set.zone[15 * 256 + 9] = 200;
  set.wFlag = uint16_t(0x8000 | user);
  set.wDat = uint16_t(0x1234 + user);
  return set;
}

class UserDoorSetsTest : public DataFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Sql() const { return GetParam(); }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }

  void SetUp() override {
    DataFolderTest::SetUp();
    if (Sql()) {
      m_db = std::make_unique<ScratchDatabase>();
      ASSERT_TRUE(ConnectTo(Conn(), m_db->Name()));
      ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(Conn()));
      m_store.m_bDbMode = 1;
    } else {
      ASSERT_TRUE(m_store.InitUserFile());
    }
    ASSERT_TRUE(m_store.CClientRecordStore::InitDoorMap(Conn()));
    for (int user : kSavedUsers) {
      *m_store.GetUserDoorGroupSet(Conn(), user) = SetOf(user);
      ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn())) << user;
    }
  }

  // Reads first..last at once and compares every user's set with the single read.
  void ExpectSameAsSingleReads(int first, int last) {
    UserDoorSets sets;
    ASSERT_TRUE(sets.Read(m_store, Conn(), first, last)) << sets.ErrorText();
    EXPECT_TRUE(sets.ErrorText().empty());
    for (int user = first; user <= last; ++user) {
      const UserDoorGroupSet single = *m_store.GetUserDoorGroupSet(Conn(), user);
      EXPECT_EQ(0, std::memcmp(&single, &sets.Of(user), sizeof single)) << "user " << user;
    }
  }

  std::unique_ptr<ScratchDatabase> m_db;
};

TEST_P(UserDoorSetsTest, RangeReadEqualsSingleReadsAcrossBlocksAndUsersWithout) {
  if (Sql()) {
    // Rows written by other programs: blobs NULL, short and too long.
    m_db->Exec("INSERT INTO Tbl_DoorGroupSet (userAddr, wFlag, wDat, holiday, DoorBits, Zone) VALUES "
               "(700, 5, 0, 1, NULL, UNHEX('010203')), "
               "(701, 0, 9, 0, REPEAT(UNHEX('81'), 600), REPEAT(UNHEX('05'), 5000)), "
               "(702, NULL, NULL, NULL, '', NULL);");
  }
  ExpectSameAsSingleReads(0, 1299);
  ExpectSameAsSingleReads(498, 1001);
  ExpectSameAsSingleReads(1000, 1000);
  // What the single read gives, written out: zones of 64 and more are 0, the flag keeps
  // its holiday bit.
  UserDoorSets sets;
  ASSERT_TRUE(sets.Read(m_store, Conn(), 1203, 1203));
  const UserDoorGroupSet& set = sets.Of(1203);
  EXPECT_EQ(63, set.zone[2 * 256 + 7]);
  EXPECT_EQ(0, set.zone[2 * 256 + 8]);
  EXPECT_EQ(0, set.zone[15 * 256 + 9]);
  EXPECT_EQ(0x8000 | 1203, set.wFlag);
  EXPECT_EQ(1203 % 251 + 1, set.doorBits[2 * 32 + 1203 % 32]);
  // Users outside the capacity hold none.
  m_store.m_nMaxUsers = 1000;
  ASSERT_TRUE(sets.Read(m_store, Conn(), 990, 1203));
  EXPECT_EQ(0x8000 | 999, sets.Of(999).wFlag);
  EXPECT_EQ(0, sets.Of(1000).wFlag);
  EXPECT_EQ(0, sets.Of(1203).wFlag);
}

TEST_P(UserDoorSetsTest, OneAreaReadHoldsThatAreaAloneWithTheFlags) {
  UserDoorSets area2;
  ASSERT_TRUE(area2.Read(m_store, Conn(), 0, 1299, 2)) << area2.ErrorText();
  for (int user : kSavedUsers) {
    UserDoorGroupSet expected{};
    const UserDoorGroupSet whole = *m_store.GetUserDoorGroupSet(Conn(), user);
    std::memcpy(expected.doorBits + 64, whole.doorBits + 64, 32);
    std::memcpy(expected.zone + 512, whole.zone + 512, 256);
    expected.wFlag = whole.wFlag;
    expected.wDat = whole.wDat;
    EXPECT_EQ(0, std::memcmp(&expected, &area2.Of(user), sizeof expected)) << "user " << user;
  }
  EXPECT_EQ(0, area2.Of(4).wFlag);
}

TEST_P(UserDoorSetsTest, AFailedReadSaysWhyAndHoldsNoSet) {
  UserDoorSets sets;
  ASSERT_TRUE(sets.Read(m_store, Conn(), 0, 10));
  ASSERT_NE(0, sets.Of(3).wFlag);
  std::string named;
  if (Sql()) {
    m_db->Exec("DROP TABLE Tbl_DoorGroupSet;");
    named = "Tbl_DoorGroupSet";
  } else {
    named = Data("Default.usrDoorMap");
    ASSERT_EQ(0, std::remove(named.c_str()));
  }
  EXPECT_FALSE(sets.Read(m_store, Conn(), 0, 10));
  EXPECT_NE(std::string::npos, sets.ErrorText().ToStdString().find(named)) << sets.ErrorText();
  EXPECT_EQ(0, sets.Of(3).wFlag);
}

// A fetch that fails after the query opened is a failed read, never the end of the sets.
// (The driver in use reads whole results at once, so the failure is one a test plans.)
TEST_P(UserDoorSetsTest, AFetchThatFailsAfterTheQueryOpenedIsAFailedRead) {
  if (!Sql()) GTEST_SKIP() << "file mode fetches no rows";
  FetchFaultPlan plan([](const wxString& sql) { return sql.Contains("Tbl_DoorGroupSet"); });
  UserDoorSets sets;
  EXPECT_FALSE(sets.Read(m_store, Conn(), 0, 1299));
  EXPECT_TRUE(sets.ErrorText().Contains("as a test planned")) << sets.ErrorText();
  EXPECT_EQ(0, sets.Of(3).wFlag);
}

INSTANTIATE_TEST_SUITE_P(Modes, UserDoorSetsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Sql" : "Files"; });

}  // namespace
}  // namespace vigil::test
