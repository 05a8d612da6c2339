// The record store in SQL mode on the private MariaDB server: each test has its own
// database with the client's schema, and a data folder for the files it migrates.
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "datastore/user_record_reader.h"
#include "datastore/users_not_stored.h"
#include "platform/utf16_field.h"
#include "record_store_fixture.h"
#include "sql_test_db.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

UserRecord MakeUser(const wxString& name, uint64_t card) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  StoreU16Field(rec.name, name);
  SetUserCardNumber(rec, card);
  rec.accMode = 0x80 | 0x15;
  rec.accFlags2 = 0xA5;
  rec.accLevel = 3;
  rec.pinLow = 0x5678;
  rec.pinCode = 0x12345678;
  rec.timeZone = 4;
  rec.doorGroup = 5;
  rec.dep1 = 6;
  rec.dep2 = 7;
  rec.dutyGroup = 8;
  rec.gender = 1;
  rec.beginYear = 2024, rec.beginMonth = 3, rec.beginDay = 4;
  rec.endYear = 2030, rec.endMonth = 12, rec.endDay = 31;
  rec.birthYear = 1990, rec.birthMonth = 7, rec.birthDay = 8;
  return rec;
}

class SqlStore : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_bHugeDoorGroupMode = 1;
    m_messages.Clear();
  }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }
  std::vector<std::vector<wxString>> Rows(const wxString& sql) { return m_db.Rows(sql); }
  std::string Cell(const wxString& sql) {
    const auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0].ToStdString();
  }

  ScratchDatabase m_db;
};

// --- users and cards ----------------------------------------------------------------

TEST_F(SqlStore, UserRoundTripWithQuotesAndBackslashes) {
  UserRecord in = MakeUser(wxString::FromUTF8("O'Brien \\' 林"), 0xFFFFFFFFFFFFFFFEull);
  StoreU16Field(in.alias, "al'ias");
  StoreU16Field(in.employId, "E-1'2");
  StoreU16Field(in.citizenId, "C\\1");
  StoreU16Field(in.carPlate, "AB-'1");
  StoreU16Field(in.tel1, "+886 '2'");
  StoreU16Field(in.tel2, "--");
  StoreU16Field(in.email, "o'brien@example.com");
  StoreU16Field(in.postAddress, wxString::FromUTF8("台北市 '1' 號"));
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 42, in));
  EXPECT_TRUE(m_messages.Texts().empty());

  UserRecord out;
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 42, out));
  EXPECT_EQ(LoadU16Field(in.name), LoadU16Field(out.name));
  EXPECT_EQ(LoadU16Field(in.alias), LoadU16Field(out.alias));
  EXPECT_EQ(LoadU16Field(in.employId), LoadU16Field(out.employId));
  EXPECT_EQ(LoadU16Field(in.citizenId), LoadU16Field(out.citizenId));
  EXPECT_EQ(LoadU16Field(in.carPlate), LoadU16Field(out.carPlate));
  EXPECT_EQ(LoadU16Field(in.tel1), LoadU16Field(out.tel1));
  EXPECT_EQ(LoadU16Field(in.tel2), LoadU16Field(out.tel2));
  EXPECT_EQ(LoadU16Field(in.email), LoadU16Field(out.email));
  EXPECT_EQ(LoadU16Field(in.postAddress), LoadU16Field(out.postAddress));
  EXPECT_EQ(0xFFFFFFFFFFFFFFFEull, GetUserCardNumber(out));
  EXPECT_EQ(in.accMode, out.accMode);
  EXPECT_EQ(in.accFlags2, out.accFlags2);
  EXPECT_EQ(in.accLevel, out.accLevel);
  EXPECT_EQ(in.pinCode, out.pinCode);
  EXPECT_EQ(0x5678, out.pinLow);
  EXPECT_EQ(in.timeZone, out.timeZone);
  EXPECT_EQ(in.doorGroup, out.doorGroup);
  EXPECT_EQ(in.dep1, out.dep1);
  EXPECT_EQ(in.dep2, out.dep2);
  EXPECT_EQ(in.dutyGroup, out.dutyGroup);
  EXPECT_EQ(in.gender, out.gender);
  EXPECT_EQ(2024, out.beginYear);
  EXPECT_EQ(3, out.beginMonth);
  EXPECT_EQ(4, out.beginDay);
  EXPECT_EQ(2030, out.endYear);
  EXPECT_EQ(12, out.endMonth);
  EXPECT_EQ(31, out.endDay);
  EXPECT_EQ(1990, out.birthYear);
  EXPECT_EQ(7, out.birthMonth);
  EXPECT_EQ(8, out.birthDay);

  // An update keeps one row and replaces the values.
  StoreU16Field(in.name, "D'Arcy");
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 42, in));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
  EXPECT_EQ("D'Arcy", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=42;"));
  EXPECT_EQ("-1", Cell("SELECT TAG2_IDX FROM Tbl_users_profile WHERE ADDR_of_CTL=42;"));

  wxString name;
  m_store.GetUserFullName(Conn(), 42, name);
  EXPECT_EQ("D'Arcy", name.ToStdString());
  m_store.GetUserFullName(Conn(), 43, name);
  EXPECT_EQ("", name.ToStdString());
  EXPECT_EQ(8, m_store.GetUserDutyGroup(Conn(), 42));
  EXPECT_EQ(1, m_store.CountActiveUsers());
}

// The names of a range of users, as GetUserFullName gives each of them (the last name
// after a blank), from one walk of the table instead of a query a user.
TEST_F(SqlStore, FullNamesOfARangeAreReadInOneWalkAsEachIsGiven) {
  m_store.m_nMaxUsers = 3000;
  const struct {
    int address;
    const char* first;
    const char* last;  // as an SQL value
    const char* full;
  } users[] = {{0, "Ann", "''", "Ann"}, {7, "Bo", "'O''Hara'", "Bo O'Hara"}, {2500, "Cy", "NULL", "Cy"}};
  for (const auto& u : users) {
    UserRecord user = MakeUser(u.first, 100 + uint64_t(u.address));
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), u.address, user));
    m_db.Exec(wxString::Format("UPDATE Tbl_users_profile SET NAME_LAST=%s WHERE ADDR_of_CTL=%d;", u.last, u.address));
  }
  std::vector<wxString> names;
  wxString error;
  const long before = SessionStatements(Conn());
  ASSERT_TRUE(m_store.ReadUserFullNames(Conn(), 2600, names, error)) << error;
  EXPECT_LE(SessionStatements(Conn()) - before, 4L) << "one walk, not a query a user";
  ASSERT_EQ(2600u, names.size());
  for (const auto& u : users) EXPECT_EQ(u.full, names[size_t(u.address)].ToStdString());
  for (int address : {0, 1, 7, 2500, 2599}) {
    wxString one;
    m_store.GetUserFullName(Conn(), address, one);
    EXPECT_EQ(one, names[size_t(address)]) << address;
  }
  // Cut to the user capacity.
  m_store.m_nMaxUsers = 5;
  ASSERT_TRUE(m_store.ReadUserFullNames(Conn(), 2600, names, error));
  EXPECT_EQ(5u, names.size());
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(SqlStore, UsersWithoutRowsOrCardRows) {
  UserRecord rec;
  std::memset(&rec, 0x77, sizeof rec);
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 5, rec));
  EXPECT_EQ(0u, GetUserCardNumber(rec));
  EXPECT_EQ(0, rec.name[0]);
  EXPECT_EQ(2079, rec.endYear);

  UserRecord user = MakeUser("Carded", 0x1234);
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 6, user));
  m_db.Exec("DELETE FROM Tbl_Tags_UID;");
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 6, rec));
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, GetUserCardNumber(rec));
  // Saving that user again works: the all-ones number gets its own card row.
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 6, rec));
  EXPECT_EQ("18446744073709551615", Cell("SELECT TAG64 FROM Tbl_Tags_UID;"));
}

TEST_F(SqlStore, DatesAreCorrectedBeforeTheyAreStored) {
  UserRecord rec = MakeUser("Dates", 99);
  rec.endYear = 1850;
  rec.beginYear = 2023, rec.beginMonth = 2, rec.beginDay = 30;
  rec.birthYear = 2024, rec.birthMonth = 2, rec.birthDay = 30;
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 1, rec));
  EXPECT_EQ(2000, rec.endYear);
  EXPECT_EQ(28, rec.beginDay);
  EXPECT_EQ(29, rec.birthDay);
  EXPECT_EQ("2000-12-31 23:59:59", Cell("SELECT END_DATE FROM Tbl_users_profile;"));
  EXPECT_EQ("2023-02-28 00:00:00", Cell("SELECT BEGIN_DATE FROM Tbl_users_profile;"));
  EXPECT_EQ("2024-02-29 00:00:00", Cell("SELECT BIRTHDAY FROM Tbl_users_profile;"));
}

TEST_F(SqlStore, SameCardSharesOneCardRow) {
  UserRecord a = MakeUser("A", 0x00010002), b = MakeUser("B", 0x00010002);
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 10, a));
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 11, b));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_Tags_UID;"));
  EXPECT_EQ("2", Cell("SELECT COUNT(DISTINCT ADDR_of_CTL) FROM Tbl_users_profile "
                      "WHERE TAG1_IDX = (SELECT fid FROM Tbl_Tags_UID);"));
  EXPECT_EQ(11, m_store.FindUserByTag(10, a));
  EXPECT_EQ(10, m_store.FindUserByTag(11, b));
  UserRecord other = MakeUser("C", 0x00010003);
  EXPECT_EQ(-1, m_store.FindUserByTag(12, other));
  UserRecord none = MakeUser("None", 0);
  EXPECT_EQ(-1, m_store.FindUserByTag(12, none));
}

TEST_F(SqlStore, FailingUserStatementIsReportedAndChangesNothing) {
  UserRecord rec = MakeUser("Stored", 0x55);
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 3, rec));
  m_db.Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON Tbl_users_profile FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by test';");
  StoreU16Field(rec.name, "Changed");
  EXPECT_FALSE(m_store.WriteUserRecord(Conn(), 3, rec));
  ASSERT_FALSE(m_messages.Messages().empty());
  EXPECT_NE(std::string::npos, m_messages.Texts().back().find("refused by test"));
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages().back().style & MB_ICON_MASK);
  EXPECT_EQ("Stored", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=3;"));
}

// --- byte fields, blanks, refused users ---------------------------------------------

// Access level and gender bytes 0-255 through the signed TINYINT columns: stored as the
// byte's value in the column's range, read back as the byte, by every write and read.
TEST_F(SqlStore, ByteFieldsHoldEveryByteValue) {
  const struct {
    uint8_t level, gender;
    const char* storedLevel;
    const char* storedGender;
  } cases[] = {
      {200, 0xC1, "-56", "-63"}, {255, 255, "-1", "-1"}, {128, 0x80, "-128", "-128"},
      {127, 0x7F, "127", "127"}, {0, 0, "0", "0"},
  };
  std::vector<std::pair<int, UserRecord>> batch;
  for (size_t i = 0; i < std::size(cases); ++i) {
    UserRecord rec = MakeUser("Bytes", 0x300 + i);
    rec.accLevel = cases[i].level, rec.gender = cases[i].gender;
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), int(i), rec));  // inserted
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), int(i), rec));  // updated
    batch.emplace_back(int(100 + i), rec);
  }
  for (int pass = 0; pass < 2; ++pass) {  // inserted, then updated
    Transaction transaction(Conn());
    std::vector<UserNotStored> notStored;
    ASSERT_TRUE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
    ASSERT_TRUE(transaction.Commit());
    EXPECT_TRUE(notStored.empty());
  }
  EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts().front();

  std::map<int, UserRecord> ranged;
  {
    UserRecordReader reader(m_store, Conn(), 0, 199);
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) ranged[address] = rec;
    EXPECT_FALSE(reader.Failed());
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (int address : {int(i), int(100 + i)}) {
      const wxString where = wxString::Format(" FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;", address);
      EXPECT_EQ(cases[i].storedLevel, Cell("SELECT ACC_LEVEL" + where)) << address;
      EXPECT_EQ(cases[i].storedGender, Cell("SELECT GENDER_ID" + where)) << address;
      UserRecord rec;
      ASSERT_TRUE(m_store.ReadUserRecord(Conn(), address, rec));
      EXPECT_EQ(cases[i].level, rec.accLevel) << address;
      EXPECT_EQ(cases[i].gender, rec.gender) << address;
      EXPECT_EQ(cases[i].level, ranged[address].accLevel) << address;
      EXPECT_EQ(cases[i].gender, ranged[address].gender) << address;
    }
  }
  // The columns keep the schema's type.
  EXPECT_EQ("tinyint(4) tinyint(4)",
            Cell("SELECT GROUP_CONCAT(COLUMN_TYPE SEPARATOR ' ') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" +
                 m_db.Name() + "' AND TABLE_NAME='Tbl_users_profile' AND COLUMN_NAME IN ('ACC_LEVEL','GENDER_ID');"));
}

// Leading blanks are the text's own, as in the user file; trailing ones stay where the
// column's type keeps them (not in the padded char and nchar columns).
TEST_F(SqlStore, TextsKeepTheirBlanks) {
  UserRecord in = MakeUser("  Lee", 0x51);
  StoreU16Field(in.alias, "  al");
  StoreU16Field(in.employId, " E1");
  StoreU16Field(in.email, "  e@x.example  ");
  StoreU16Field(in.postAddress, "  Road 1  ");
  StoreU16Field(in.tel1, " 12");
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 8, in));
  std::vector<std::pair<int, UserRecord>> batch = {{9, in}};
  {
    Transaction transaction(Conn());
    std::vector<UserNotStored> notStored;
    ASSERT_TRUE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
    ASSERT_TRUE(transaction.Commit());
  }
  std::map<int, UserRecord> read;
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 8, read[0]));
  {
    UserRecordReader reader(m_store, Conn(), 8, 9);
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) read[address] = rec;
  }
  ASSERT_EQ(3u, read.size());
  for (const auto& [address, out] : read) {
    EXPECT_EQ("  Lee", LoadU16Field(out.name)) << address;
    EXPECT_EQ("  al", LoadU16Field(out.alias)) << address;
    EXPECT_EQ(" E1", LoadU16Field(out.employId)) << address;
    EXPECT_EQ("  e@x.example", LoadU16Field(out.email)) << address;
    EXPECT_EQ("  Road 1  ", LoadU16Field(out.postAddress)) << address;
    EXPECT_EQ(" 12", LoadU16Field(out.tel1)) << address;
  }
  wxString name;
  m_store.GetUserFullName(Conn(), 9, name);
  EXPECT_EQ("  Lee", name);
}

// A batch in which the table refuses two users' values (a character outside the basic
// plane, which its nchar columns cannot hold), one new and one with a row: the other
// 1,998 are stored with few statements, and the two are named with the reason, for the
// caller's one message.
TEST_F(SqlStore, BatchStoresEveryUserTheTableTakes) {
  const wxString grin = wxString::FromUTF8("Grin \xF0\x9F\x98\x80");
  for (int address : {5, 6}) {
    UserRecord old = MakeUser("Old", 0x10);
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, old));
  }
  std::vector<std::pair<int, UserRecord>> batch;
  for (int address = 0; address < 2000; ++address) {
    UserRecord rec = MakeUser(wxString::Format("User %d", address), 0x1000 + address);
    if (address % 3 == 0) rec.accLevel = 200, rec.gender = 0xC1;
    if (address == 5 || address == 1234) StoreU16Field(rec.name, grin);
    batch.emplace_back(address, rec);
  }
  const long before = SessionStatements(Conn());
  std::vector<UserNotStored> notStored;
  {
    Transaction transaction(Conn());
    ASSERT_TRUE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
    ASSERT_TRUE(transaction.Commit());
  }
  // Halves down to the two users: one statement a user would be 2,000 and more.
  EXPECT_LT(SessionStatements(Conn()) - before, 250);
  EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts().front();
  ASSERT_EQ(2u, notStored.size());
  EXPECT_EQ(5, notStored[0].address);
  EXPECT_EQ(1234, notStored[1].address);
  for (const UserNotStored& user : notStored) EXPECT_NE(wxString::npos, user.reason.find("NAME_FIRST")) << user.reason;

  EXPECT_EQ("1999", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
  EXPECT_EQ("Old", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=5;"));
  EXPECT_EQ("User 6", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=6;"));
  EXPECT_EQ("<none>", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=1234;"));
  UserRecord rec;
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 1233, rec));
  EXPECT_EQ(200, rec.accLevel);
  EXPECT_EQ(0xC1, rec.gender);

  // The message names each user and the reason, in one text.
  const std::string text = UsersNotStoredText(notStored).ToStdString();
  EXPECT_NE(std::string::npos, text.find("2 users were not stored")) << text;
  EXPECT_NE(std::string::npos, text.find("User 5: ")) << text;
  EXPECT_NE(std::string::npos, text.find("User 1234: ")) << text;
}

// A failure that is not the values' (the table is gone) ends the batch with one message.
TEST_F(SqlStore, BatchThatCannotBeStoredAtAllIsReportedOnce) {
  std::vector<std::pair<int, UserRecord>> batch;
  for (int address = 0; address < 50; ++address) batch.emplace_back(address, MakeUser("U", 0x10 + address));
  std::vector<UserNotStored> notStored;
  m_db.Exec("DROP TABLE Tbl_users_profile;");
  {
    Transaction transaction(Conn());
    EXPECT_FALSE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
  }
  EXPECT_TRUE(notStored.empty());
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts().front().find("Tbl_users_profile"));
}

// A fetch of the stored card rows that fails ends the batch with its own text: it is not
// taken for the end of the rows.
TEST_F(SqlStore, FailedReadOfTheCardRowsEndsTheBatch) {
  std::vector<std::pair<int, UserRecord>> batch;
  for (int address = 0; address < 50; ++address) batch.emplace_back(address, MakeUser("U", 0x5000 + address));
  std::vector<UserNotStored> notStored;
  {
    Transaction transaction(Conn());
    ASSERT_TRUE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
    ASSERT_TRUE(transaction.Commit());
  }
  m_messages.Clear();
  {
    FetchFaultPlan plan([](const wxString& sql) { return sql.Contains("FROM Tbl_Tags_UID"); });
    Transaction transaction(Conn());
    EXPECT_FALSE(m_store.WriteUserRecordsSql(Conn(), batch, notStored));
  }
  EXPECT_TRUE(notStored.empty());
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts().front().find("The fetch failed as a test planned"))
      << m_messages.Texts().front();
}

// A login that may add and change users but not read their names: the look-up whether
// the user has a row fails, and the write ends there with one message, never an INSERT
// of a user who may have a row.
TEST_F(SqlStore, FailedLookUpOfTheUsersRowEndsTheWrite) {
  const wxString login = wxString::Format("vigil_nr%d", int(getpid()));
  const wxString password = "nr-pw";
  const wxString to = "'" + login + "'@'127.0.0.1'";
  m_db.Exec("CREATE USER IF NOT EXISTS " + to + " IDENTIFIED BY '" + password + "';");
  const wxString db = "`" + m_db.Name() + "`";
  m_db.Exec("GRANT SELECT, INSERT ON " + db + ".Tbl_Tags_UID TO " + to + ";");
  m_db.Exec("GRANT INSERT, UPDATE, SELECT (ADDR_of_CTL) ON " + db + ".Tbl_users_profile TO " + to + ";");
  m_db.Exec("GRANT SELECT ON `" + TestLogin().database + "`.* TO " + to + ";");
  {
    ZOdbcConnection limited;
    limited.m_nEngine = ZOdbcConnection::kEngineMariaDB;
    limited.SetDsnName(TestLogin().dsn);
    limited.SetDatabaseName(m_db.Name());
    ASSERT_EQ(1, limited.Connect(login, password)) << limited.m_strLastError;
    UserRecord rec = MakeUser("Hidden", 0x66);
    EXPECT_FALSE(m_store.WriteUserRecord(limited, 12, rec));
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE(std::string::npos, m_messages.Texts().front().find("NAME_FIRST")) << m_messages.Texts().front();
    EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
    limited.Close();
  }
  m_db.Exec("DROP USER " + to + ";");
}

// --- the one-time migration of the user file ----------------------------------------

class UserMigration : public SqlStore {
 protected:
  // A capacity below the file's records: the addresses above it are not looked at.
  void SetUp() override {
    SqlStore::SetUp();
    m_store.m_nMaxUsers = 20;
  }
  // A file of 10,000 records with three named users, two of them active.
  void WriteUserFile() {
    std::string bytes(10000 * kUserRecordSize, '\0');
    auto put = [&](int address, const UserRecord& rec) {
      std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
    };
    UserRecord active = MakeUser("O'Hara", 0x100);
    active.pinCode = 999;  // the PIN rule restores 0x5678
    put(0, active);
    put(7, MakeUser("Seven", 0x700));
    UserRecord inactive = MakeUser("Inactive", 0x800);
    inactive.accMode = 0x15;
    put(8, inactive);
    WriteFileBytes(Data("Default.usr"), bytes);
    m_fileBytes = bytes;
  }
  std::string m_fileBytes;
};

TEST_F(UserMigration, FileIsCopiedOnceAndRenamed) {
  WriteUserFile();
  // Address 7 already has a row: it is not overwritten.
  UserRecord existing = MakeUser("Already", 0x777);
  ASSERT_TRUE(m_store.WriteUserRecord(Conn(), 7, existing));

  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_EQ(m_fileBytes, ReadFileBytes(Data("Default.usr_prev")).substr(0, m_fileBytes.size()));
  const auto rows = Rows("SELECT ADDR_of_CTL, NAME_FIRST, PIN_CODE FROM Tbl_users_profile ORDER BY ADDR_of_CTL;");
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("0", rows[0][0].ToStdString());
  EXPECT_EQ("O'Hara", rows[0][1].ToStdString());
  EXPECT_EQ(std::to_string(0x5678), rows[0][2].ToStdString());
  EXPECT_EQ("Already", rows[1][1].ToStdString());

  // A second start finds no file: nothing is created, nothing copied.
  m_db.Exec("DELETE FROM Tbl_users_profile WHERE ADDR_of_CTL=0;");
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
}

TEST_F(UserMigration, TakenPrevNameKeepsTheFileInPlace) {
  WriteUserFile();
  WriteFileBytes(Data("Default.usr_prev"), "older");
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ("older", ReadFileBytes(Data("Default.usr_prev")));
  EXPECT_EQ(int64_t(kUserFileRecords * kUserRecordSize), FileLength(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_EQ("2", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
  // The next start tests the table again and copies nothing twice.
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ("2", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
}

TEST_F(UserMigration, FailedQueryKeepsTheFile) {
  WriteUserFile();
  m_db.Exec("DROP TABLE Tbl_users_profile;");
  EXPECT_FALSE(m_store.InitUserFile());
  EXPECT_FALSE(m_messages.Messages().empty());
  EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr_prev"))));
}

// The listing of the users that already have a row fails at its second block (2,000
// users in the file, 1,500 rows there): the error is reported once, the migration gives
// FALSE, no row changes and the file keeps its name for the next start.
TEST_F(UserMigration, ListingCutShortByAFailedFetchChangesNothingAndKeepsTheFile) {
  m_store.m_nMaxUsers = 2000;
  std::string bytes(2000 * kUserRecordSize, '\0');
  for (int address = 0; address < 2000; ++address) {
    const UserRecord rec = MakeUser(wxString::Format("File %d", address), 0x3000 + address);
    std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
  }
  WriteFileBytes(Data("Default.usr"), bytes);
  m_db.Exec("INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ACC_MODE) "
            "SELECT seq, CONCAT('Already ', seq), 1 FROM seq_0_to_1499;");
  const auto before = Rows("SELECT ADDR_of_CTL, NAME_FIRST FROM Tbl_users_profile ORDER BY ADDR_of_CTL;");
  ASSERT_EQ(1500u, before.size());
  int fetches = 0;
  {
    FetchFaultPlan plan([&](const wxString& sql) {
      return sql.StartsWith("SELECT ADDR_of_CTL FROM") && sql.Contains("BETWEEN") && ++fetches == 1;
    });
    EXPECT_FALSE(m_store.InitUserFile());
  }
  EXPECT_EQ(1, fetches);
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("The fetch failed as a test planned")) << m_messages.Texts()[0];
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages()[0].style & MB_ICON_MASK);
  EXPECT_EQ(before, Rows("SELECT ADDR_of_CTL, NAME_FIRST FROM Tbl_users_profile ORDER BY ADDR_of_CTL;"));
  EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr_prev"))));

  // The next start lists them whole and copies the 500 users without a row.
  m_messages.Clear();
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("Already 1499", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=1499;"));
  EXPECT_EQ("File 1500", Cell("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=1500;"));
  EXPECT_EQ("2000", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
}

TEST_F(UserMigration, MissingFileIsNotCreated) {
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
}

// A user file of 5,000 users over three blocks of the migration (with users on each
// block's edges), named or not, with access or not, PINs the rule restores, dates that
// are corrected and cards shared; some addresses have a row already. The migration must
// store exactly what the write of one user at a time stores for each user copied.
class UserMigrationBlocks : public SqlStore {
 protected:
  static constexpr int kUsers = 5000;

  void SetUp() override {
    SqlStore::SetUp();
    m_store.m_nMaxUsers = kUsers;
    for (int address = 0; address < kUsers; ++address) {
      if (address % 3 == 1 && !IsEdge(address)) continue;
      UserRecord rec = MakeUser(wxString::Format("User %d", address), 0x1000 + address);
      switch (address % 5) {
        case 1: rec.accMode = 0x15; break;              // no access: not copied
        case 2: std::memset(rec.name, 0, sizeof rec.name); break;  // no name: not copied
        case 3: rec.pinCode = 0xABCD0000u | address; break;        // the PIN rule applies
        case 4: rec.endMonth = 13, rec.beginDay = 0; break;        // dates corrected
      }
      if (address % 11 == 0) SetUserCardNumber(rec, 0x42);
      m_users.emplace_back(address, rec);
    }
  }
  static bool IsEdge(int address) {
    for (int edge : {0, 2000, 4000})
      if (address >= edge - 1 && address <= edge + 1) return true;
    return false;
  }
  // Rows that exist before the migration: it leaves them as they are.
  void WriteExistingRows() {
    for (int address : {1999, 2000, 3001, 4999}) {
      UserRecord rec = MakeUser("Already", 0x777);
      ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, rec));
    }
  }
  void WriteUserFile() {
    std::string bytes(size_t(kUsers) * kUserRecordSize, '\0');
    for (const auto& [address, rec] : m_users)
      std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
    WriteFileBytes(Data("Default.usr"), bytes);
  }
  // The users' rows with their card numbers in place of the card rows' numbers.
  std::vector<std::vector<wxString>> Dump() {
    return Rows(
        "SELECT u.ADDR_of_CTL, u.ALIAS, u.NAME_FIRST, u.NAME_LAST, t.TAG64, u.TAG2_IDX, u.EMPLOY_ID, "
        "u.CITIZEN_ID, u.CAR_PLATE, u.ACC_MODE, u.ACC_LEVEL, u.PIN_CODE, u.TIME_ZONE, u.DOOR_GRP, "
        "u.BEGIN_DATE, u.END_DATE, u.BIRTHDAY, u.DEP_ID1, u.DEP_ID2, u.DEP_ID3, u.DUTYGRP_ID, u.TITLE_ID, "
        "u.GENDER_ID, u.TEL_1, u.TEL_2, HEX(u.ACC_FLAGS), u.MY_TEAM, u.MY_DEVICE_TEAM, u.EMAIL, u.EMAIL_2nd, "
        "u.POST_ADDRESS FROM Tbl_users_profile u LEFT JOIN Tbl_Tags_UID t ON t.fid = u.TAG1_IDX "
        "ORDER BY u.ADDR_of_CTL;");
  }
  // What the copy of one user at a time gave: every user of the file without a row,
  // named and with access, stored alone after the PIN rule. The tables are emptied after.
  std::vector<std::vector<wxString>> Expected() {
    WriteExistingRows();
    std::set<int> existing = {1999, 2000, 3001, 4999};
    for (auto [address, rec] : m_users) {
      if (existing.count(address) || rec.name[0] == 0 || (rec.accMode >> 6) == 0) continue;
      ApplyPinRule(rec);
      EXPECT_TRUE(m_store.WriteUserRecord(Conn(), address, rec)) << address;
    }
    auto rows = Dump();
    m_db.Exec("DELETE FROM Tbl_users_profile;");
    m_db.Exec("DELETE FROM Tbl_Tags_UID;");
    return rows;
  }
  int CountRows(int first, int last) {
    return std::stoi(Cell(wxString::Format(
        "SELECT COUNT(*) FROM Tbl_users_profile WHERE ADDR_of_CTL BETWEEN %d AND %d;", first, last)));
  }

  std::vector<std::pair<int, UserRecord>> m_users;
};

TEST_F(UserMigrationBlocks, StoresWhatTheCopyOfEachUserStoredWithFewStatements) {
  const auto expected = Expected();
  ASSERT_GT(expected.size(), 1500u);
  WriteExistingRows();
  WriteUserFile();
  const long before = SessionStatements(Conn());
  ASSERT_TRUE(m_store.InitUserFile());
  const long statements = SessionStatements(Conn()) - before;
  EXPECT_TRUE(m_messages.Messages().empty());
  EXPECT_EQ(expected, Dump());
  // Three blocks of statements, where one a user took 5,000 lookups and thousands of writes.
  EXPECT_LT(statements, 60) << statements;
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.usr_prev"))));
}

// A user the table refuses (here a trigger) stays behind alone: the migration stores
// every other user, names him in one message and keeps the file, whose next start stores
// him once the table takes him and moves the file aside.
TEST_F(UserMigrationBlocks, AUserTheTableRefusesStaysBehindAlone) {
  const auto expected = Expected();
  WriteExistingRows();
  WriteUserFile();
  m_db.Exec("CREATE TRIGGER refuse_2505 BEFORE INSERT ON Tbl_users_profile FOR EACH ROW "
            "BEGIN IF NEW.ADDR_of_CTL = 2505 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'user 2505 refused'; "
            "END IF; END");
  ASSERT_TRUE(m_store.InitUserFile());
  ASSERT_EQ(1u, m_messages.Messages().size());
  const std::string text = m_messages.Texts().front();
  EXPECT_NE(std::string::npos, text.find("User 2505: ")) << text;
  EXPECT_NE(std::string::npos, text.find("user 2505 refused")) << text;
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages().back().style & MB_ICON_MASK);
  auto withoutRefused = expected;
  std::erase_if(withoutRefused, [](const auto& row) { return row[0] == "2505"; });
  ASSERT_EQ(expected.size() - 1, withoutRefused.size());
  EXPECT_EQ(withoutRefused, Dump());
  EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr_prev"))));

  m_db.Exec("DROP TRIGGER refuse_2505;");
  m_messages.Clear();
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ(expected, Dump());
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
}

// A migration block of 2,000 users with bytes above 127 in every third user and one name
// the nchar column cannot hold: the 1,999 others are stored as the bytes they hold.
TEST_F(UserMigration, BlockWithOneUnstorableUserStoresTheOthers) {
  m_store.m_nMaxUsers = 2000;
  std::string bytes(2000 * kUserRecordSize, '\0');
  for (int address = 0; address < 2000; ++address) {
    UserRecord rec = MakeUser(wxString::Format("User %d", address), 0x2000 + address);
    if (address % 3 == 0) rec.accLevel = 200, rec.gender = 0xC1;
    if (address == 777) StoreU16Field(rec.name, wxString::FromUTF8("\xF0\x9F\x98\x80"));
    std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
  }
  WriteFileBytes(Data("Default.usr"), bytes);
  for (int start = 0; start < 2; ++start) {  // the next start does the same, and no more
    m_messages.Clear();
    ASSERT_TRUE(m_store.InitUserFile());
    EXPECT_EQ("1999", Cell("SELECT COUNT(*) FROM Tbl_users_profile;"));
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE(std::string::npos, m_messages.Texts().front().find("User 777: ")) << m_messages.Texts().front();
    EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.usr"))));
  }
  EXPECT_EQ("-56", Cell("SELECT ACC_LEVEL FROM Tbl_users_profile WHERE ADDR_of_CTL=999;"));
  UserRecord rec;
  ASSERT_TRUE(m_store.ReadUserRecord(Conn(), 999, rec));
  EXPECT_EQ(200, rec.accLevel);
  EXPECT_EQ(0xC1, rec.gender);
}

// --- door names ---------------------------------------------------------------------

TEST_F(SqlStore, EmptyTableWithoutFileGetsEveryDoor) {
  m_store.InitDoorNames();
  EXPECT_EQ("4096", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName;"));
  EXPECT_EQ("2048", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName WHERE Door_idH = 1;"));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.dor"))));
  // A second start changes nothing.
  m_store.InitDoorNames();
  EXPECT_EQ("4096", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName;"));
}

TEST_F(SqlStore, DoorNameFileIsMigratedAndRenamed) {
  std::vector<char16_t> names(16 * 256 * 22, u'\0');
  auto put = [&](int area, int door, const char16_t* name) {
    std::u16string text(name);
    std::copy(text.begin(), text.end(), names.begin() + (area * 256 + door) * 22);
  };
  put(0, 0, u"Front");
  put(2, 200, u"O'Neil's door");
  put(15, 255, u"\u5927\u9580");
  WriteFileBytes(Data("Default.dor"),
                 std::string(reinterpret_cast<const char*>(names.data()), names.size() * 2));
  m_store.InitDoorNames();
  EXPECT_EQ("4096", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName;"));
  EXPECT_TRUE(FileExists(wxString::FromUTF8(Data("Default.dor_prev"))));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.dor"))));
  EXPECT_EQ("O'Neil's door", LoadU16Field(m_store.GetDoorName(2, 200), 22).ToStdString());
  EXPECT_EQ("Front", LoadU16Field(m_store.GetDoorName(0, 0), 22).ToStdString());
  EXPECT_EQ(std::u16string(u"\u5927\u9580"), std::u16string(m_store.GetDoorName(15, 255)));
}

TEST_F(SqlStore, OlderDoorNameFileThatCannotBeConvertedStaysForTheNextStart) {
  // 256 areas of narrow names; the conversion's temporary file cannot be created.
  std::string narrow(256 * 256 * 22, '\0');
  narrow.replace(0, 5, "Front");
  WriteFileBytes(Data("Default.dor"), narrow);
  ASSERT_EQ(0, ::mkdir(Data("Default.dortmp").c_str(), 0755));
  m_store.InitDoorNames();
  EXPECT_FALSE(m_messages.Messages().empty());
  // Nothing read from the unconverted file reaches the table, and the file keeps its name.
  EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName;"));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.dor_prev"))));
  EXPECT_TRUE(ReadFileBytes(Data("Default.dor")) == narrow);
}

TEST_F(SqlStore, DoorNamesByNumberAndHalf) {
  m_store.SetDoorName(1, 200, "Door 200");
  EXPECT_EQ("72", Cell("SELECT Door_id FROM Tbl_AreaDoorName WHERE Name='Door 200';"));
  EXPECT_EQ("1", Cell("SELECT Door_idH FROM Tbl_AreaDoorName WHERE Name='Door 200';"));
  m_store.SetDoorName(1, 72, "Door 72");
  EXPECT_EQ("Door 200", LoadU16Field(m_store.GetDoorName(1, 200), 22).ToStdString());
  EXPECT_EQ("Door 72", LoadU16Field(m_store.GetDoorName(1, 72), 22).ToStdString());
  m_store.SetDoorName(1, 72, "Renamed 'x'");
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName WHERE Door_id=72 AND Door_idH=0;"));
  EXPECT_EQ("Renamed 'x'", LoadU16Field(m_store.GetDoorName(1, 72), 22).ToStdString());

  // Rows another program wrote past door 255 are skipped, not stored past the cache.
  m_db.Exec("INSERT INTO Tbl_AreaDoorName (Area_id,Door_id,Door_idH,Name) VALUES (5,3,2,'far');");
  m_db.Exec("INSERT INTO Tbl_AreaDoorName (Area_id,Door_id,Door_idH,Name) VALUES (5,3,0,'near');");
  EXPECT_EQ("near", LoadU16Field(m_store.GetDoorName(5, 3), 22).ToStdString());
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(5, 131), 22).ToStdString());

  m_store.SetDoorName(1, 0, "EMPTY_AREA");
  EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorName WHERE Area_id=1;"));
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(1, 200), 22).ToStdString());
}

TEST_F(SqlStore, FailedDoorNameInsertKeepsTheOldName) {
  m_store.SetDoorName(2, 9, "Old");
  m_db.Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON Tbl_AreaDoorName FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'insert refused';");
  m_store.SetDoorName(2, 9, "New");
  EXPECT_FALSE(m_messages.Messages().empty());
  EXPECT_EQ("Old", Cell("SELECT Name FROM Tbl_AreaDoorName WHERE Area_id=2 AND Door_id=9;"));
}

// A failed statement whose result the store does not examine (the delete of an area's
// names for "EMPTY_AREA") is told by the statement's own box: the driver's text, an OK
// button and no icon. One the store reports (a refused insert) is told once, with the
// stop icon.
TEST_F(SqlStore, FailedStatementsAreToldOnceWithTheirIcon) {
  m_store.SetDoorName(2, 9, "Old");
  const struct {
    const char* name;
    const char* refused;
    const char* doorName;
    unsigned icon;
  } cases[] = {
      {"area emptied", "DELETE", "EMPTY_AREA", 0},
      {"door named", "INSERT", "New", MB_ICONERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.Clear();
    m_db.Exec(wxString::Format("CREATE TRIGGER refuse BEFORE %s ON Tbl_AreaDoorName FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by test';",
                               c.refused));
    m_store.SetDoorName(2, 9, c.doorName);
    ASSERT_EQ(1u, m_messages.Messages().size());
    EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("refused by test")) << m_messages.Texts()[0];
    EXPECT_EQ(c.icon, m_messages.Messages()[0].style & MB_ICON_MASK);
    EXPECT_EQ(unsigned(MB_OK), m_messages.Messages()[0].style & MB_BUTTON_MASK);
    EXPECT_EQ("Old", Cell("SELECT Name FROM Tbl_AreaDoorName WHERE Area_id=2 AND Door_id=9;"));
    m_db.Exec("DROP TRIGGER refuse;");
  }
}

// --- I/O point names ----------------------------------------------------------------

TEST_F(SqlStore, IoPointNamesComeFromTheFileOnceAndAreReplaced) {
  wxString name;
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 3, name));
  EXPECT_EQ("01_05.DI0003", name.ToStdString());
  EXPECT_EQ("01_05.DI0003",
            Cell("SELECT Name FROM Tbl_AreaIOName WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=3;"));
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 3, "Pump's alarm"));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaIOName WHERE Pp_addr=3;"));
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 3, name));
  EXPECT_EQ("Pump's alarm", name.ToStdString());
}

// Outside a name round the area read last is kept, and every change of area reads the
// area again. In a round (what today's list reads in one go, a report filled) every
// area is read once; the next round reads what another station stored meanwhile, and
// what the door name editor stores is what is read next.
TEST_F(SqlStore, DoorNamesAreKeptForOneAreaOrOneRoundAndFollowTheTable) {
  m_store.m_bHugeDoorGroupMode = 1;
  m_store.SetDoorName(3, 7, "Three");
  m_store.SetDoorName(4, 7, "Four");
  m_store.SetDoorName(5, 200, "Five");
  const struct {
    uint8_t area, door;
    const char* name;
  } doors[] = {{3, 7, "Three"}, {4, 7, "Four"}, {5, 200, "Five"}, {4, 8, ""}};
  const auto name = [this](uint8_t area, uint8_t door) {
    return LoadU16Field(m_store.GetDoorName(area, door), 22).ToStdString();
  };

  long before = SessionStatements(Conn());
  for (int i = 0; i < 10; ++i) ASSERT_EQ("Three", name(3, 7));
  // One read of the area (a prepared query counts in both counters, and the count itself
  // once).
  EXPECT_LE(SessionStatements(Conn()) - before, 3L) << "the area read last is kept";
  before = SessionStatements(Conn());
  for (int round = 0; round < 10; ++round)
    for (const auto& d : doors) ASSERT_EQ(d.name, name(d.area, d.door));
  // Every one of the 40 names is of another area than the one before.
  EXPECT_GE(SessionStatements(Conn()) - before, 40L) << "the area read again at every change";

  m_store.BeginNameRound();
  before = SessionStatements(Conn());
  for (int round = 0; round < 100; ++round)
    for (const auto& d : doors) ASSERT_EQ(d.name, name(d.area, d.door));
  // Three areas read (a prepared query counts in both counters), not a read each time
  // the area changes.
  EXPECT_LE(SessionStatements(Conn()) - before, 8L) << "an area a read in a round";
  // Another station names a door: the round keeps what it read, the next one shows it.
  m_db.Exec("UPDATE Tbl_AreaDoorName SET Name='Four elsewhere' WHERE Area_id=4 AND Door_id=7;");
  EXPECT_EQ("Four", name(4, 7));
  m_store.EndNameRound();
  m_store.BeginNameRound();
  EXPECT_EQ("Four elsewhere", name(4, 7));
  EXPECT_EQ("Three", name(3, 7));

  // Stored through the store: read as stored, in the round too.
  m_store.SetDoorName(4, 7, "Four again");
  EXPECT_EQ("Four again", name(4, 7));
  EXPECT_EQ("Three", name(3, 7));
  m_store.SetDoorName(3, 0, "EMPTY_AREA");
  EXPECT_EQ("", name(3, 7));
  EXPECT_EQ("Five", name(5, 200));
  m_store.EndNameRound();
  EXPECT_TRUE(m_messages.Texts().empty());
}

// The event list asks for a controller's points row after row: its names are read
// whole once, a point without a row is copied from the file once, and what the store
// writes is what is read next.
TEST_F(SqlStore, KeptIoPointNamesAreReadOnceAControllerAndFollowWhatIsStored) {
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 3, "Pump:relay:2:Tripped"));
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 600, "Siren"));
  m_db.Exec("INSERT INTO Tbl_AreaIOName (Area_id,Ctl_id,Pp_addr,Name) VALUES (1,5,7,'Door contact'), "
            "(1,6,7,'Other node'), (2,5,7,'Other area');");
  const char* const expected[][2] = {{"3", "Pump:relay:2:Tripped"}, {"600", "Siren"}, {"7", "Door contact"},
                                     {"9", "01_05.DI0009"}};
  wxString name;
  const long before = SessionStatements(Conn());
  for (int round = 0; round < 100; ++round)
    for (const auto& point : expected) {
      ASSERT_TRUE(m_store.KeptIoPointName(1, 5, static_cast<uint16_t>(std::stoi(point[0])), name));
      ASSERT_EQ(point[1], name.ToStdString()) << "point " << point[0];
    }
  // The controller's read, and point 9 read alone and inserted: a few statements, not
  // one for each of the 400 names.
  EXPECT_LE(SessionStatements(Conn()) - before, 8L);
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaIOName WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=9;"));

  // Written through the store (as the I/O point name editor saves): read as written.
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 3, "Valve"));
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Valve", name.ToStdString());
  // Written by another station: a name round keeps what it read, the next round, or a
  // read of another controller outside a round, reads the table again.
  m_store.BeginNameRound();
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  ASSERT_TRUE(m_store.KeptIoPointName(1, 6, 7, name));
  m_db.Exec("UPDATE Tbl_AreaIOName SET Name='Valve elsewhere' WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=3;");
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Valve", name.ToStdString());
  m_store.EndNameRound();
  m_store.BeginNameRound();
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Valve elsewhere", name.ToStdString());
  m_store.EndNameRound();
  // Read outside a round, the controller is kept only until another one is read.
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Valve elsewhere", name.ToStdString());
  m_db.Exec("UPDATE Tbl_AreaIOName SET Name='Valve again' WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=3;");
  ASSERT_TRUE(m_store.KeptIoPointName(1, 6, 7, name));
  EXPECT_EQ("Other node", name.ToStdString());
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Valve again", name.ToStdString());
  // A point the editor read alone after the controller was kept (its row copied from
  // the file then) is not copied a second time.
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 0, name));
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 20, name));
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 20, name));
  EXPECT_EQ("01_05.DI0020", name.ToStdString());
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaIOName WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=20;"));
  EXPECT_TRUE(m_messages.Messages().empty());
}

// Names read a block at a time whose later block cannot be fetched are not taken for the
// whole: a controller's I/O point names are reported once and read a point at a time;
// an area's door names read as empty and are read again at the next name.
TEST_F(SqlStore, NamesWhoseLaterBlockCannotBeFetchedAreNotTakenForWhole) {
  m_db.Exec("INSERT INTO Tbl_AreaIOName (Area_id,Ctl_id,Pp_addr,Name) "
            "SELECT 1, 5, seq, CONCAT('Point ', seq) FROM seq_0_to_599;");
  m_db.Exec("INSERT INTO Tbl_AreaDoorName (Area_id,Door_id,Door_idH,Name) "
            "SELECT 4, seq % 128, seq DIV 128, CONCAT('Door ', seq) FROM seq_0_to_255;");
  m_db.Exec("INSERT INTO Tbl_AreaDoorName (Area_id,Door_id,Door_idH,Name) "
            "SELECT 4, seq, 0, CONCAT('Twice ', seq) FROM seq_0_to_43;");
  const auto door = [this](uint8_t number) { return LoadU16Field(m_store.GetDoorName(4, number), 22).ToStdString(); };
  wxString name;
  {
    FetchFaultPlan plan([](const wxString& sql) {
      return sql.Contains("FROM Tbl_AreaIOName WHERE Area_id = ? AND Ctl_id = ?") ||
             sql.Contains("FROM Tbl_AreaDoorName WHERE Area_id = 4");
    });
    ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 500, name));
    EXPECT_EQ("Point 500", name.ToStdString());
    ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
    EXPECT_EQ("Point 3", name.ToStdString());
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("The fetch failed as a test planned"));
    EXPECT_EQ("", door(0));
    EXPECT_EQ("", door(200));
  }
  EXPECT_EQ("Door 200", door(200));
  EXPECT_EQ("600", Cell("SELECT COUNT(*) FROM Tbl_AreaIOName;"));
  EXPECT_EQ(1u, m_messages.Texts().size());
}

TEST_F(SqlStore, KeptIoPointNamesThatCannotBeReadAreReportedOnceAndReadAlone) {
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 3, "Pump"));
  m_db.Exec("ALTER TABLE Tbl_AreaIOName CHANGE Pp_addr Point SMALLINT UNSIGNED NOT NULL;");
  wxString name;
  EXPECT_FALSE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_FALSE(m_store.KeptIoPointName(1, 5, 3, name));
  // The controller's read failed and was reported once; each point read alone failed
  // again (its insert reported).
  size_t readFailures = 0;
  for (const std::string& text : m_messages.Texts()) readFailures += text.find("'SELECT'") != std::string::npos;
  EXPECT_EQ(1u, readFailures);
  EXPECT_GE(m_messages.Messages().size(), 3u);
  m_db.Exec("ALTER TABLE Tbl_AreaIOName CHANGE Point Pp_addr SMALLINT UNSIGNED NOT NULL;");
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_EQ("Pump", name.ToStdString());
}

// --- pictures and tokens ------------------------------------------------------------

TEST_F(SqlStore, UserPictureFoundAsFileIsCopiedIntoTheTable) {
  ASSERT_EQ(0, ::mkdir(Data("PopGra").c_str(), 0755));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(Data("PopGra/")));
  std::string jpeg(25000, '\0');
  for (size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<char>(i * 13);
  WriteFileBytes(Data("PopGra/User0012.jpg"), jpeg);
  CBlobBuffer picture;
  ASSERT_TRUE(m_store.ReadUserPicture(Conn(), 12, picture));
  EXPECT_EQ(jpeg.size(), picture.GetSize());
  EXPECT_EQ("1", Cell("SELECT Type FROM Tbl_users_picture WHERE fid=12;"));
  EXPECT_EQ(std::to_string(jpeg.size()), Cell("SELECT LENGTH(Picture) FROM Tbl_users_picture WHERE fid=12;"));

  RemoveFile(wxString::FromUTF8(Data("PopGra/User0012.jpg")));
  CBlobBuffer again;
  ASSERT_TRUE(m_store.ReadUserPicture(Conn(), 12, again));
  ASSERT_EQ(jpeg.size(), again.GetSize());
  EXPECT_EQ(0, std::memcmp(again.Lock(), jpeg.data(), jpeg.size()));
  again.Unlock();

  // A write replaces the stored picture.
  ASSERT_TRUE(again.SetData("new", 3));
  ASSERT_TRUE(m_store.WriteUserPicture(Conn(), 12, again));
  ASSERT_TRUE(m_store.WriteUserPicture(Conn(), 13, again));
  EXPECT_EQ("3", Cell("SELECT LENGTH(Picture) FROM Tbl_users_picture WHERE fid=12;"));
  EXPECT_EQ("2", Cell("SELECT COUNT(*) FROM Tbl_users_picture;"));
  EXPECT_FALSE(m_store.ReadUserPicture(Conn(), 14, again));
}

// An empty picture, as a file found in the picture folder or as a buffer to write, is
// not stored and gives false without a message (no statement failed); the table stays
// as it was.
TEST_F(SqlStore, EmptyPictureIsNotStoredAndShowsNoMessage) {
  ASSERT_EQ(0, ::mkdir(Data("PopGra").c_str(), 0755));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(Data("PopGra/")));
  WriteFileBytes(Data("PopGra/User0012.jpg"), "");
  CBlobBuffer picture;
  EXPECT_FALSE(m_store.ReadUserPicture(Conn(), 12, picture));
  CBlobBuffer empty;
  EXPECT_FALSE(m_store.WriteUserPicture(Conn(), 13, empty));
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_users_picture;"));
  // Control: a picture that is not empty is stored.
  WriteFileBytes(Data("PopGra/User0012.jpg"), "jpeg");
  EXPECT_TRUE(m_store.ReadUserPicture(Conn(), 12, picture));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_users_picture;"));
}

TEST_F(SqlStore, EventPictureComesOnlyFromTheTable) {
  ASSERT_EQ(0, ::mkdir(Data("PopGra").c_str(), 0755));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(Data("PopGra/")));
  WriteFileBytes(Data("PopGra/Event77.jpg"), "file");
  CBlobBuffer picture;
  EXPECT_FALSE(m_store.ReadEventPicture(Conn(), 77, picture));
  m_db.Exec("INSERT INTO Tbl_event_picture (REC_INDEX, Type, Picture) VALUES (77, 1, X'FFD8FFD9');");
  ASSERT_TRUE(m_store.ReadEventPicture(Conn(), 77, picture));
  EXPECT_EQ(4u, picture.GetSize());
}

TEST_F(SqlStore, NotificationTokens) {
  LineTokenRecord token;
  std::memset(&token, 0x44, sizeof token);
  ASSERT_TRUE(m_store.ReadUserLineToken(Conn(), 4, token));
  const std::string zeros(sizeof token, '\0');
  EXPECT_EQ(0, std::memcmp(&token, zeros.data(), sizeof token));

  StoreU16Field(token.token, "tok'en\\1");
  StoreU16Field(token.remark, "night shift's");
  token.packageId = 11537;
  token.stickerId = 4000;
  ASSERT_TRUE(m_store.WriteUserLineToken(Conn(), 4, token));
  StoreU16Field(token.remark, "day");
  ASSERT_TRUE(m_store.WriteUserLineToken(Conn(), 4, token));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_users_LineToken;"));
  LineTokenRecord back;
  ASSERT_TRUE(m_store.ReadUserLineToken(Conn(), 4, back));
  EXPECT_EQ("tok'en\\1", LoadU16Field(back.token).ToStdString());
  EXPECT_EQ("day", LoadU16Field(back.remark).ToStdString());
  EXPECT_EQ(11537, back.packageId);
  EXPECT_EQ(4000, back.stickerId);

  m_store.m_nMaxUsers = 4;
  EXPECT_FALSE(m_store.WriteUserLineToken(Conn(), 4, token));
  EXPECT_FALSE(m_store.ReadUserLineToken(Conn(), 4, back));
}

// A token query that fails is told and is no empty token: the caller must not store the
// empty fields over the user's token.
TEST_F(SqlStore, NotificationTokenThatCannotBeReadIsAFailedRead) {
  m_db.Exec("DROP TABLE Tbl_users_LineToken;");
  LineTokenRecord token;
  EXPECT_FALSE(m_store.ReadUserLineToken(Conn(), 4, token));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts().front().find("Tbl_users_LineToken"));
}

// Sticker numbers fill the 16 bits of their columns: each reads back as written, and
// the record read is stored again unchanged. Numbers the columns cannot hold are
// refused with a message and change nothing.
TEST_F(SqlStore, NotificationTokenNumbersUseAllSixteenBits) {
  const int32_t stored[] = {0, 1, 11537, 32767, 32768, 40000, 65535};
  for (const int32_t id : stored) {
    SCOPED_TRACE(id);
    LineTokenRecord token = {};
    token.packageId = id;
    token.stickerId = 65535 - id;
    ASSERT_TRUE(m_store.WriteUserLineToken(Conn(), 9, token));
    EXPECT_EQ(std::to_string(id), Cell("SELECT PackageID FROM Tbl_users_LineToken WHERE ADDR_of_CTL=9;"));
    LineTokenRecord back;
    ASSERT_TRUE(m_store.ReadUserLineToken(Conn(), 9, back));
    EXPECT_EQ(id, back.packageId);
    EXPECT_EQ(65535 - id, back.stickerId);
    ASSERT_TRUE(m_store.WriteUserLineToken(Conn(), 9, back));
    EXPECT_EQ(std::to_string(65535 - id), Cell("SELECT StickerID FROM Tbl_users_LineToken WHERE ADDR_of_CTL=9;"));
  }
  EXPECT_TRUE(m_messages.Texts().empty());

  const int32_t refused[][2] = {{-1, 0}, {0, -32768}, {65536, 0}, {0, 70000}};
  for (const auto& ids : refused) {
    SCOPED_TRACE(testing::Message() << ids[0] << "," << ids[1]);
    m_messages.Clear();
    LineTokenRecord token = {};
    StoreU16Field(token.token, "other");
    token.packageId = ids[0];
    token.stickerId = ids[1];
    EXPECT_FALSE(m_store.WriteUserLineToken(Conn(), 9, token));
    EXPECT_EQ(1u, m_messages.Texts().size());
    EXPECT_EQ("65535,0", Cell("SELECT CONCAT(PackageID,',',StickerID) FROM Tbl_users_LineToken;"));
  }
}

// --- lifts --------------------------------------------------------------------------

TEST_F(SqlStore, LiftRecordsAndFloorArrays) {
  LiftRecord rec;
  ASSERT_TRUE(m_store.ReadLiftRecord(Conn(), 3, rec));
  EXPECT_EQ("LIFT4", LoadU16Field(rec.name).ToStdString());
  EXPECT_EQ(4, rec.node);
  EXPECT_EQ("FL64", LoadU16Field(rec.labels[63]).ToStdString());

  StoreU16Field(rec.name, "Tower 'B'");
  StoreU16Field(rec.labels[0], "B1");
  StoreU16Field(rec.labels[63], "Roof's");
  rec.area = 2, rec.node = 9, rec.subNode = 1, rec.flags = 1;
  ASSERT_TRUE(m_store.WriteLiftRecord(Conn(), 3, rec));
  ASSERT_TRUE(m_store.WriteLiftRecord(Conn(), 3, rec));
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaLiftFloor;"));
  LiftRecord back;
  ASSERT_TRUE(m_store.ReadLiftRecord(Conn(), 3, back));
  EXPECT_EQ(0, std::memcmp(&rec, &back, sizeof rec));

  std::vector<uint8_t> floors(kLiftFloorArraySize), read(kLiftFloorArraySize, 0xEE);
  for (size_t i = 0; i < floors.size(); ++i) floors[i] = static_cast<uint8_t>(i % 251);
  ASSERT_TRUE(m_store.WriteLiftFloorArray(Conn(), 3, floors.data()));
  ASSERT_TRUE(m_store.ReadLiftFloorArray(Conn(), 3, read.data()));
  EXPECT_EQ(floors, read);

  // A shorter array written by another program: its bytes, then zeros.
  m_db.Exec("UPDATE Tbl_AreaLiftFloor SET FloorArray = X'0102' WHERE LiftID=3;");
  ASSERT_TRUE(m_store.ReadLiftFloorArray(Conn(), 3, read.data()));
  EXPECT_EQ(1, read[0]);
  EXPECT_EQ(2, read[1]);
  EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize - 2, 0), std::vector<uint8_t>(read.begin() + 2, read.end()));
  // A lift without a row reads as zeros and FALSE.
  EXPECT_FALSE(m_store.ReadLiftFloorArray(Conn(), 4, read.data()));
  EXPECT_EQ(0, read[0]);
}

// A lift without a row or without a floor array is no failure; a query that fails is
// shown, gives false and leaves the defaults.
TEST_F(SqlStore, FailedLiftReadsAreReportedAndGiveTheDefaults) {
  LiftRecord rec, defaults;
  std::vector<uint8_t> floors(kLiftFloorArraySize, 0xEE);
  FillDefaultLiftRecord(defaults, 6);
  ASSERT_TRUE(m_store.WriteLiftRecord(Conn(), 5, defaults));
  EXPECT_FALSE(m_store.ReadLiftFloorArray(Conn(), 5, floors.data()));
  EXPECT_FALSE(m_store.ReadLiftFloorArray(Conn(), 6, floors.data()));
  ASSERT_TRUE(m_store.ReadLiftRecord(Conn(), 6, rec));
  EXPECT_TRUE(m_messages.Texts().empty());

  m_db.Exec("ALTER TABLE Tbl_AreaLiftFloor DROP COLUMN Label64, DROP COLUMN FloorArray;");
  std::memset(&rec, 0x55, sizeof rec);
  EXPECT_FALSE(m_store.ReadLiftRecord(Conn(), 6, rec));
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(0, std::memcmp(&rec, &defaults, sizeof rec));
  m_messages.Clear();
  EXPECT_FALSE(m_store.ReadLiftFloorArray(Conn(), 5, floors.data()));
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize, 0), floors);
}

// --- event insert -------------------------------------------------------------------

// "Eventlog" as the server would create it: the columns the client reads and writes.
// The byte columns are declared either as binary or as integer types; the insert must
// store into both.
class EventInsert : public SqlStore, public ::testing::WithParamInterface<bool> {};

TEST_P(EventInsert, OperatorAndControllerEvents) {
  const bool binaryColumns = GetParam();
  const wxString byteType = binaryColumns ? "BINARY(1)" : "TINYINT UNSIGNED";
  m_db.Exec(wxString::Format(
      "CREATE TABLE Eventlog ( REC_INDEX BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, "
      "TM_EVENT DATETIME NOT NULL, TM_REC TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
      "CTL_TYPE %s, CTL_NODE %s, SUB_NODE %s, DOORNO %s, LOG_CODE %s, LOG_SUBCODE %s, "
      "LOG_SUBFUNC %s, LOG_EXTCODE %s, LOG_LEVEL %s, LOG_NUMBER %s, USER_ADDR INT, TAG_UID BIGINT, "
      "TAG_PAY INT, TAG_BALANCE INT, LOG_LEN %s, LOG_BUFFER VARBINARY(32), LOG_TYPE %s, "
      "LOG_IMAGE %s, LOG_FLAG %s, AREA_CODE SMALLINT );",
      byteType, byteType, byteType, byteType, byteType, byteType, byteType, byteType, byteType,
      binaryColumns ? "BINARY(4)" : "INT UNSIGNED", byteType, byteType, byteType,
      binaryColumns ? "BINARY(2)" : "SMALLINT UNSIGNED"));
  m_store.m_odbc.m_nEngine = 1;

  uint8_t op[100] = {};
  op[0] = '~';
  op[1] = 22, op[2] = 20, op[4] = 8, op[5] = 7, op[6] = 6, op[8] = 5, op[9] = 3, op[10] = 24;
  op[11] = 20, op[12] = 0xAA, op[13] = 'A';
  op[19] = 0x01;
  op[93] = 1, op[97] = 3;
  ASSERT_TRUE(m_store.InsertEventLog(op, 3, 22));

  uint8_t ev[100] = {};
  ev[1] = 30, ev[2] = 4, ev[4] = 1, ev[5] = 2, ev[6] = 3, ev[8] = 31, ev[9] = 12, ev[10] = 25;
  ev[12] = 0x01, ev[13] = 0x02;                      // user 258
  ev[18] = 0x00, ev[19] = 0x10, ev[22] = 0x20, ev[23] = 0x30;
  ev[24] = 0x00, ev[25] = 0x05, ev[26] = 0x00, ev[27] = 0x06;
  ev[28] = 0, ev[29] = 0, ev[30] = 0x01, ev[31] = 0x00;
  ev[93] = 15, ev[94] = 1, ev[97] = 17, ev[99] = 1;
  ASSERT_TRUE(m_store.InsertEventLog(ev, 99, 7));
  EXPECT_TRUE(m_messages.Texts().empty());

  const wxString hex = binaryColumns ? "HEX(CTL_TYPE), HEX(CTL_NODE), HEX(LOG_CODE)"
                                     : "CTL_TYPE, CTL_NODE, LOG_CODE";
  const auto rows = Rows("SELECT TM_EVENT, " + hex +
                         ", USER_ADDR, TAG_UID, TAG_PAY, TAG_BALANCE, AREA_CODE, HEX(LOG_BUFFER) "
                         "FROM Eventlog ORDER BY REC_INDEX;");
  ASSERT_EQ(2u, rows.size());
  auto text = [&](size_t r, size_t c) { return rows[r][c].ToStdString(); };
  EXPECT_EQ("2024-03-05 06:07:08", text(0, 0));
  EXPECT_EQ(binaryColumns ? "16" : "22", text(0, 1));
  EXPECT_EQ(binaryColumns ? "03" : "3", text(0, 2));
  EXPECT_EQ("3", text(0, 4));
  EXPECT_EQ(std::to_string(0x0001AA41), text(0, 5));  // bytes 18, 19, 12, 13
  EXPECT_EQ("1", text(0, 8));
  EXPECT_EQ("14AA41", text(0, 9).substr(0, 6));
  EXPECT_EQ("2025-12-31 03:02:01", text(1, 0));
  EXPECT_EQ(binaryColumns ? "07" : "7", text(1, 1));
  EXPECT_EQ(binaryColumns ? "11" : "17", text(1, 2));
  EXPECT_EQ(binaryColumns ? "04" : "4", text(1, 3));
  EXPECT_EQ("258", text(1, 4));
  EXPECT_EQ(std::to_string(0x00102030), text(1, 5));
  EXPECT_EQ("5", text(1, 6));
  EXPECT_EQ("6", text(1, 7));
  EXPECT_EQ("15", text(1, 8));
  EXPECT_EQ(48u, text(1, 9).size());
}

INSTANTIATE_TEST_SUITE_P(ColumnTypes, EventInsert, ::testing::Values(true, false));

TEST_F(SqlStore, FailedEventInsertIsReported) {
  // No "Eventlog" table: the client never creates it.
  uint8_t packet[100] = {};
  packet[1] = 22;
  m_store.m_odbc.m_nEngine = 1;
  EXPECT_FALSE(m_store.InsertEventLog(packet, 1, 22));
  ASSERT_FALSE(m_messages.Messages().empty());
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages().back().style & MB_ICON_MASK);
  m_store.m_odbc.m_nEngine = 0;
  m_messages.Clear();
  EXPECT_FALSE(m_store.InsertEventLog(packet, 1, 22));
  EXPECT_TRUE(m_messages.Messages().empty());
}

}  // namespace
}  // namespace vigil::test
