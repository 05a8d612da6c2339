// The user range read against the single read of each address: in SQL mode on a table
// with gaps, users with and without cards and users whose card row is gone, walked
// across the 1,000-row blocks; in file mode on the user file, a short one included.
#include "datastore/files/record_file.h"
#include "datastore/user_record_reader.h"
#include "platform/utf16_field.h"
#include "record_store_fixture.h"
#include "sql_test_db.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {
namespace {

UserRecord MakeUser(const wxString& name, uint64_t card, int seed) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  StoreU16Field(rec.name, name);
  StoreU16Field(rec.alias, wxString::Format("A%d", seed));
  StoreU16Field(rec.email, wxString::Format("u%d@example.com", seed));
  SetUserCardNumber(rec, card);
  rec.accMode = static_cast<uint8_t>(0x40 | (seed & 0x3F));
  rec.accLevel = static_cast<uint8_t>(seed % 7);
  rec.pinLow = static_cast<uint16_t>(seed * 13);
  rec.pinCode = rec.pinLow;
  rec.dep1 = static_cast<uint8_t>(seed % 5);
  rec.birthYear = 1980, rec.birthMonth = 5, rec.birthDay = static_cast<uint8_t>(1 + seed % 28);
  return rec;
}

// Walks first..last and checks every record against ReadUserRecord of its address;
// gives the addresses handed out.
std::vector<int> WalkAndCompare(CClientRecordStore& store, ZOdbcConnection& conn, int first,
                                int last, bool& failed) {
  std::vector<std::pair<int, UserRecord>> walked;
  {
    UserRecordReader reader(store, conn, first, last);
    int address = -1;
    UserRecord rec;
    while (reader.Next(address, rec)) walked.emplace_back(address, rec);
    failed = reader.Failed();
    EXPECT_EQ(failed, !reader.ErrorText().empty());
  }
  std::vector<int> addresses;
  for (const auto& [address, rec] : walked) {
    UserRecord single;
    EXPECT_TRUE(store.ReadUserRecord(conn, address, single)) << address;
    EXPECT_EQ(0, std::memcmp(&single, &rec, sizeof rec)) << "address " << address;
    addresses.push_back(address);
  }
  return addresses;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int a = first; a <= last; ++a) out.push_back(a);
  return out;
}

class SqlUserReader : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
  }
  ScratchDatabase m_db;
};

TEST_F(SqlUserReader, RangeReadEqualsSingleReadsAcrossBlocksGapsAndCards) {
  // 2,400 rows over addresses 0 to 2,999 (every fifth address left out): every third
  // user has a card, the others none (-1); a few carry every field.
  m_db.Exec("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 7000 FROM seq_0_to_2999 WHERE seq % 3 = 0;");
  m_db.Exec(
      "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ALIAS, ACC_MODE, TAG1_IDX) "
      "SELECT seq, CONCAT('User ', seq), CONCAT(' U', seq, ' '), seq % 3, "
      "IF(seq % 3 = 0, (SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 7000), -1) "
      "FROM seq_0_to_2999 WHERE seq % 5 <> 4;");
  for (int address : {0, 998, 999, 1000, 1001, 2998}) {
    UserRecord full = MakeUser(wxString::Format("Full %d", address), 0x1000 + address, address);
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, address, full)) << address;
  }
  // A user whose card row is gone reads as "no card"; one whose first tag is NULL too.
  m_db.Exec("UPDATE Tbl_users_profile SET TAG1_IDX = 999999 WHERE ADDR_of_CTL = 1500;");
  m_db.Exec("UPDATE Tbl_users_profile SET TAG1_IDX = NULL WHERE ADDR_of_CTL = 1502;");

  bool failed = true;
  EXPECT_EQ(Range(0, 3099), WalkAndCompare(m_store, m_store.m_odbc, 0, 3099, failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Range(995, 2005), WalkAndCompare(m_store, m_store.m_odbc, 995, 2005, failed));
  EXPECT_FALSE(failed);

  // The walk hands out what the table holds, not only what equals the single reads:
  // 1499 and 1504 have no row, 1500's card row is gone, 1501 has no card, 1502's first
  // tag is NULL.
  UserRecordReader reader(m_store, m_store.m_odbc, 1499, 1504);
  int address = 0;
  UserRecord rec;
  std::vector<uint64_t> cards;
  std::vector<std::string> names;
  while (reader.Next(address, rec)) {
    cards.push_back(GetUserCardNumber(rec));
    names.push_back(LoadU16Field(rec.name).ToStdString() + "/" + LoadU16Field(rec.alias).ToStdString());
  }
  EXPECT_EQ((std::vector<uint64_t>{0, ~0ull, ~0ull, ~0ull, 7000 + 1503, 0}), cards);
  // Texts keep their leading blank; the blank after them goes with the nchar padding.
  EXPECT_EQ((std::vector<std::string>{"/", "User 1500/ U1500", "User 1501/ U1501",
                                      "User 1502/ U1502", "User 1503/ U1503", "/"}),
            names);
}

TEST_F(SqlUserReader, RangeIsCutToTheCapacityAndAFailedQueryIsReported) {
  m_store.m_nMaxUsers = 10;
  bool failed = true;
  EXPECT_EQ(Range(0, 9), WalkAndCompare(m_store, m_store.m_odbc, -5, 50, failed));
  EXPECT_FALSE(failed);

  m_db.Exec("DROP TABLE Tbl_users_profile;");
  UserRecordReader reader(m_store, m_store.m_odbc, 0, 9);
  int address = 0;
  UserRecord rec;
  EXPECT_FALSE(reader.Next(address, rec));
  EXPECT_TRUE(reader.Failed());
  EXPECT_NE(std::string::npos, reader.ErrorText().ToStdString().find("Tbl_users_profile"))
      << reader.ErrorText();
}

// A fetch that fails after the query opened ends the walk as a failure, never as the end
// of the users. (The driver in use reads whole results at once, so the failure is one a
// test plans.)
TEST_F(SqlUserReader, AFetchThatFailsAfterTheQueryOpenedIsAFailure) {
  for (int address : {2, 5, 8}) {
    UserRecord rec = MakeUser(wxString::Format("User %d", address), 0x100 + address, address);
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, address, rec));
  }
  FetchFaultPlan plan([](const wxString& sql) { return sql.Contains("Tbl_users_profile"); });
  UserRecordReader reader(m_store, m_store.m_odbc, 0, 9);
  int address = -1;
  UserRecord rec;
  int handedOut = 0;
  while (reader.Next(address, rec)) ++handedOut;
  EXPECT_TRUE(reader.Failed());
  EXPECT_NE(std::string::npos, reader.ErrorText().ToStdString().find("as a test planned")) << reader.ErrorText();
  EXPECT_LT(handedOut, 10);
}

class FileUserReader : public DataFolderTest {};

TEST_F(FileUserReader, RangeReadEqualsSingleReadsAcrossRuns) {
  ASSERT_TRUE(m_store.InitUserFile());
  for (int address : {0, 999, 1000, 2001, 49999}) {
    UserRecord rec = MakeUser(wxString::Format("Filed %d", address), 0x2000 + address, address);
    rec.pinCode = 0x99990000u | rec.pinLow;  // the read applies the PIN rule
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, address, rec));
  }
  bool failed = true;
  EXPECT_EQ(Range(0, 49999), WalkAndCompare(m_store, m_store.m_odbc, 0, 60000, failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Range(998, 2002), WalkAndCompare(m_store, m_store.m_odbc, 998, 2002, failed));
  EXPECT_FALSE(failed);
}

TEST_F(FileUserReader, ShortFileHandsOutItsRecordsThenFails) {
  std::string bytes(1205 * kUserRecordSize, '\0');
  const UserRecord last = MakeUser("Last", 77, 3);
  std::memcpy(bytes.data() + 1204 * kUserRecordSize, &last, sizeof last);
  WriteFileBytes(Data("short.usr"), bytes.substr(0, bytes.size() - 5));
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(Data("short.usr")));
  bool failed = false;
  EXPECT_EQ(Range(0, 1203), WalkAndCompare(m_store, m_store.m_odbc, 0, 2000, failed));
  EXPECT_TRUE(failed);

  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(Data("missing.usr")));
  UserRecordReader reader(m_store, m_store.m_odbc, 0, 10);
  int address = 0;
  UserRecord rec;
  EXPECT_FALSE(reader.Next(address, rec));
  EXPECT_TRUE(reader.Failed());
  EXPECT_NE(std::string::npos, reader.ErrorText().ToStdString().find("missing.usr"));
}

}  // namespace
}  // namespace vigil::test
