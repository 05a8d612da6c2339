// The reader card transfer from and into a record store in SQL mode (a database of its
// own on the private MariaDB server): the users go out and come back as in file mode,
// and the store's connection runs a few statements for the whole range, not some for
// each user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "access/readercard/read_back_store.h"
#include "record_fault_injection.h"
#include "platform/utf16_field.h"
#include "reader_card_fixture.h"
#include "sql_test_db.h"

namespace vigil::test {
namespace {

// The queries `conn` has run in its session. The server counts an update of many rows
// sent as one parameter array once a row, so the writes are judged by the queries they
// ask (one a user before they were batched: whether the user has a row).
long SessionQueries(ZOdbcConnection& conn) {
  return std::stol(Scalar(conn, "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                "WHERE VARIABLE_NAME = 'COM_SELECT';").ToStdString());
}

struct SqlKindCase {
  const char* name;
  int kind;
  uint8_t node;
};

class SqlReaderCardTransfer : public ReaderCardFixture, public ::testing::WithParamInterface<SqlKindCase> {
 protected:
  void ConnectStore() override {
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
  }
  ScratchDatabase db;
};

TEST_P(SqlReaderCardTransfer, ARangeIsReadAndStoredWithAFewQueries) {
  const SqlKindCase& c = GetParam();
  constexpr uint32_t kFirst = 0, kLast = 299;
  WriteUsers(kLast + 1);
  const ReaderCardJob job = ReaderOneJob(c.kind, c.node, kFirst, kLast);

  long before = SessionQueries(store.m_odbc);
  ReaderCardTransfer writer = Transfer();
  ASSERT_TRUE(writer.Write(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  const long writeStatements = SessionQueries(store.m_odbc) - before;

  BlankUsers(kFirst, kLast);
  before = SessionQueries(store.m_odbc);
  ReaderCardTransfer reader = Transfer();
  ASSERT_TRUE(reader.Read(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  const long readStatements = SessionQueries(store.m_odbc) - before;
  EXPECT_EQ(static_cast<int>(kLast - kFirst + 1), reader.Count());
  EXPECT_TRUE(prompts.texts.empty());

  // 300 users: one statement a user would be 300.
  EXPECT_LT(writeStatements, 30) << writeStatements;
  EXPECT_LT(readStatements, 30) << readStatements;

  // The PIN goes out as the reader's one word: in SQL mode the low word of PIN_CODE, which
  // for the fixture's users whose two PIN copies disagree is not their file-mode word.
  // That word comes back into both copies.
  ExpectReadBack(kFirst, kLast, c.kind, [](const UserRecord& want, const UserRecord& got) {
    const auto readerWord = static_cast<uint16_t>(want.pinCode);
    EXPECT_EQ(readerWord, got.pinLow);
    EXPECT_EQ(readerWord, got.pinCode);
  });
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqlReaderCardTransfer,
                         ::testing::Values(SqlKindCase{"kind3_card_memory", 3, 1},
                                           SqlKindCase{"kind7_forwarder", 7, 2},
                                           SqlKindCase{"kind9_node", 9, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

UserRecord MakeReadBackUser(uint32_t address) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  StoreU16Field(rec.name, wxString::Format("R %u", address));
  SetUserCardNumber(rec, 0x9000 + address);
  rec.accMode = 0x80;
  return rec;
}

// The read-back's batches of 2,000 users: a user whose values the table refuses (a
// character outside the basic plane in his name) costs the others nothing, and the
// refused users of the whole read are named in one message when it ends.
class SqlReadBackStore : public ReaderCardFixture {
 protected:
  void ConnectStore() override {
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
  }
  ScratchDatabase db;
};

TEST_F(SqlReadBackStore, UsersTheTableRefusesAreNamedOnceAndTheOthersStored) {
  const wxString grin = wxString::FromUTF8("\xF0\x9F\x98\x80");
  ReadBackStore stored(store);
  for (uint32_t address = 0; address < 2500; ++address) {
    UserRecord rec;
    FillBlankUserRecord(rec);
    StoreU16Field(rec.name, address == 1500 || address == 2300 ? grin : wxString::Format("R %u", address));
    SetUserCardNumber(rec, 0x9000 + address);
    rec.accMode = 0x80, rec.accLevel = address % 2 ? 200 : 3, rec.gender = 0xC1;
    ASSERT_TRUE(stored.Add(address, rec));
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  ASSERT_TRUE(stored.Flush());
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts.front().find("User 1500: ")) << prompts.texts.front();
  EXPECT_NE(std::string::npos, prompts.texts.front().find("User 2300: ")) << prompts.texts.front();
  EXPECT_EQ("2498", Scalar(store.m_odbc, "SELECT COUNT(*) FROM Tbl_users_profile WHERE ADDR_of_CTL < 2500;"));
  UserRecord rec;
  ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, 1999, rec));
  EXPECT_EQ(200, rec.accLevel);
  EXPECT_EQ(0xC1, rec.gender);
}

// A batch that fails for a reason other than its users' values (no transaction, a
// failed read, the session lost in the middle) is told in one message that names its
// users and holds the driver's text; nothing of it is stored.
TEST_F(SqlReadBackStore, ABatchThatFailsWholeIsToldInOneMessage) {
  const wxString session = Scalar(store.m_odbc, "SELECT CONNECTION_ID();");
  bool killed = false;
  const struct {
    const char* name;
    std::function<bool(const wxString&)> fetch;  // the fetch fault planned; true fails the fetch
    bool refuseTransaction;
    const char* driverText;
  } cases[] = {
      {"transaction refused", nullptr, true, ""},  // the driver manager gives no text for it
      {"fetch failed", [](const wxString&) { return true; }, false, "The fetch failed as a test planned"},
      {"session lost",
       [&](const wxString& sql) {
         if (!killed && sql.Contains("FROM Tbl_users_profile")) {
           db.Exec("KILL " + session + ";");
           killed = true;
         }
         return false;
       },
       false, "was lost during a transaction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.texts.clear();
    ReadBackStore stored(store);
    {
      std::unique_ptr<TransactionFault> noTransaction;
      if (c.refuseTransaction) noTransaction = std::make_unique<TransactionFault>();
      FetchFaultPlan plan(c.fetch);
      for (uint32_t address = 0; address + 1 < ReadBackStore::kBatchUsers; ++address)
        ASSERT_TRUE(stored.Add(address, MakeReadBackUser(address)));
      EXPECT_FALSE(stored.Add(ReadBackStore::kBatchUsers - 1, MakeReadBackUser(ReadBackStore::kBatchUsers - 1)));
    }
    EXPECT_TRUE(stored.Flush());
    ASSERT_EQ(1u, prompts.texts.size());
    const std::string& message = prompts.texts.front();
    EXPECT_NE(std::string::npos, message.find("Users 0 to 1999 could not be stored.")) << message;
    if (*c.driverText)
      EXPECT_NE(std::string::npos, message.find(c.driverText)) << message;
    else
      EXPECT_EQ(message, "Users 0 to 1999 could not be stored.");
    EXPECT_EQ("0", Scalar(store.m_odbc, "SELECT COUNT(*) FROM Tbl_users_profile;"));
  }
  EXPECT_TRUE(killed);
}

}  // namespace
}  // namespace vigil::test
