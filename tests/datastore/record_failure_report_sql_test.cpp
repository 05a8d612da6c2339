// One message for each failure of the record store in SQL mode, on the private MariaDB
// server: a store the database refuses shows the driver's text once, also on the batch
// paths (the read-back batch, the fill of a range, the migration of the user file); and
// a batch right after the store's session ended while idle runs on a new session with
// no message at all.
#include "datastore/record_sql.h"
#include "datastore/users_not_stored.h"
#include "platform/utf16_field.h"
#include "record_store_fixture.h"
#include "sql_test_db.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {
namespace {

UserRecord MakeUser(int address) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  StoreU16Field(rec.name, wxString::Format("User %d", address));
  SetUserCardNumber(rec, 0x1000 + uint64_t(address));
  rec.accMode = 0x80 | 0x15;
  rec.timeZone = 4;
  rec.beginYear = 2024, rec.beginMonth = 3, rec.beginDay = 4;
  rec.endYear = 2030, rec.endMonth = 12, rec.endDay = 31;
  return rec;
}

class SqlStoreFailures : public DataFolderTest {
 protected:
  static constexpr int kUsers = 10;

  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_TRUE(ConnectTo(Conn(), m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(Conn()));
    m_store.m_bDbMode = 1;
    m_store.m_nMaxUsers = 100;
    m_messages.Clear();
  }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }
  void WriteUsers(int first, int last) {
    for (int address = first; address <= last; ++address) {
      UserRecord rec = MakeUser(address);
      ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, rec)) << address;
    }
  }
  // The users' time zones, in address order.
  std::vector<std::vector<wxString>> Zones() {
    return m_db.Rows("SELECT ADDR_of_CTL, TIME_ZONE FROM Tbl_users_profile ORDER BY ADDR_of_CTL;");
  }
  // How many of the messages shown hold `text`.
  size_t Holding(const std::string& text) const {
    size_t n = 0;
    for (const std::string& shown : m_messages.Texts()) n += shown.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  void Refuse(const char* when) {
    m_db.Exec(wxString::Format("CREATE TRIGGER refuse_%s BEFORE %s ON Tbl_users_profile FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by test';",
                               when, when));
  }

  // The batch paths as their callers run them: the read-back batch of users 0 to 9
  // (inserted or updated), the fill of their time zones, each in a transaction.
  bool ReadBackBatch(uint8_t zone) {
    std::vector<std::pair<int, UserRecord>> users;
    for (int address = 0; address < kUsers; ++address) {
      users.emplace_back(address, MakeUser(address));
      users.back().second.timeZone = zone;
    }
    Transaction transaction(Conn());
    std::vector<UserNotStored> refused;
    if (!transaction.Started() || !m_store.WriteUserRecordsSql(Conn(), users, refused)) return false;
    if (!transaction.Commit()) {
      ReportLastError(Conn());
      return false;
    }
    // Users the table refused are named together, with the driver's text.
    ReportUsersNotStored(refused);
    return refused.empty();
  }
  bool Fill(uint8_t zone) {
    UserRecord values = MakeUser(0);
    values.timeZone = zone;
    std::vector<int> missing;
    Transaction transaction(Conn());
    if (!transaction.Started() ||
        !m_store.FillUserRowsSql(Conn(), 0, kUsers - 1, values, {"TIME_ZONE"}, false, {}, missing))
      return false;
    if (transaction.Commit()) return true;
    ReportLastError(Conn());
    return false;
  }

  ScratchDatabase m_db;
};

TEST_F(SqlStoreFailures, ARefusedStoreOfOneUserShowsOneMessage) {
  WriteUsers(3, 3);
  for (const char* when : {"UPDATE", "INSERT"}) {
    SCOPED_TRACE(when);
    m_messages.Clear();
    Refuse(when);
    UserRecord rec = MakeUser(std::strcmp(when, "UPDATE") == 0 ? 3 : 4);
    rec.timeZone = 9;
    EXPECT_FALSE(m_store.WriteUserRecord(Conn(), std::strcmp(when, "UPDATE") == 0 ? 3 : 4, rec));
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("refused by test")) << m_messages.Texts()[0];
    EXPECT_EQ(MB_ICONERROR, m_messages.Messages()[0].style & MB_ICON_MASK);
  }
  EXPECT_EQ(Zones(), (std::vector<std::vector<wxString>>{{"3", "4"}}));
}

TEST_F(SqlStoreFailures, ARefusedBatchShowsTheDriversTextOnce) {
  const struct {
    const char* name;
    const char* refused;
    std::function<bool()> run;
  } paths[] = {
      {"read-back batch of new users", "INSERT", [this] { return ReadBackBatch(7); }},
      {"read-back batch of stored users", "UPDATE", [this] { return ReadBackBatch(7); }},
      {"fill", "UPDATE", [this] { return Fill(7); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    m_db.Exec("DELETE FROM Tbl_users_profile;");
    if (std::strcmp(path.refused, "UPDATE") == 0) WriteUsers(0, kUsers - 1);
    const auto before = Zones();
    Refuse(path.refused);
    m_messages.Clear();
    EXPECT_FALSE(path.run());
    EXPECT_EQ(1u, Holding("refused by test"));
    EXPECT_EQ(before, Zones()) << "nothing of the batch is stored";
    m_db.Exec(wxString::Format("DROP TRIGGER refuse_%s;", path.refused));
  }
}

TEST_F(SqlStoreFailures, ARefusedMigrationBlockShowsTheDriversTextOnce) {
  std::string bytes(size_t(m_store.m_nMaxUsers) * kUserRecordSize, '\0');
  for (int address = 0; address < kUsers; ++address) {
    const UserRecord rec = MakeUser(address);
    std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
  }
  WriteFileBytes(Data("Default.usr"), bytes);
  Refuse("INSERT");
  // Every user of the block is refused: they are named in one message with the driver's
  // text, and the user file stays for the next start to try them again.
  EXPECT_TRUE(m_store.InitUserFile());
  EXPECT_EQ(1u, Holding("refused by test"));
  EXPECT_TRUE(wxFileExists(Data("Default.usr")));
}

// The session ends while idle (a restart, the server's idle time-out, a KILL): the next
// batch begins its transaction on a new session and stores everything, with no message.
TEST_F(SqlStoreFailures, ABatchRightAfterTheIdleSessionEndedSucceedsWithoutAMessage) {
  WriteUsers(0, kUsers - 1);
  const struct {
    const char* name;
    std::function<bool()> run;
  } paths[] = {
      {"fill", [this] { return Fill(11); }},
      {"read-back batch", [this] { return ReadBackBatch(12); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    m_db.Exec("KILL " + Scalar(Conn(), "SELECT CONNECTION_ID();") + ";");
    m_messages.Clear();
    EXPECT_TRUE(path.run()) << Conn().m_strLastError;
    EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts()[0];
    const auto zones = Zones();
    ASSERT_EQ(size_t(kUsers), zones.size());
    for (const auto& row : zones) EXPECT_EQ(path.name[0] == 'f' ? "11" : "12", row[1]) << row[0];
  }
}

}  // namespace
}  // namespace vigil::test
