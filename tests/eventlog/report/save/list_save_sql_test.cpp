// A save of many rows in SQL mode, on the private MariaDB server: the rows' users come
// from range reads of the user table, one for each stretch of it they lie in, not a
// query a row, and the saved bytes are those of the rows made with every user read alone.
// The same batches under a report's range of users and under a burst of today's list.
#include "bare_record_store.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/save/list_save.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/store_event_lookup.h"
#include "event_test_data.h"
#include "eventlog_table.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace vigil::test {
namespace {

class SqlListSave : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestProfile(dir.Path());
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
    store.m_nMaxUsers = 3000;
    db.Exec("INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, EMPLOY_ID, ACC_MODE, TAG1_IDX) "
            "SELECT seq, CONCAT('User ', seq), CONCAT('E', seq), 1, -1 FROM seq_0_to_2999 WHERE seq % 10 <> 9;");
    lookup = std::make_unique<StoreEventLookup>(store, store.m_odbc, nullptr, accounts);
    settings.maxUsers = store.m_nMaxUsers;
    decoder = std::make_unique<CEventDecoder>(record, rows, *lookup, settings, doc);
    // 1,200 access events of users spread over the table, kept as their records.
    for (int n = 0; n < 1200; ++n) {
      record = RecordBuilder().Code(11).User(uint16_t(n * 7 % 3000)).Time(9, n / 60 % 60, n % 60).Build();
      decoder->DecodeEvent(uint64_t(n), uint64_t(n), false);
    }
  }
  void TearDown() override {
    decoder.reset();
    rows.Clear();
  }
  // Statements run on the store's connection so far: a prepared one counts twice, and
  // this query itself once.
  long Statements() { return SessionStatements(store.m_odbc); }
  std::string Save(const std::string& name) {
    const auto layout = ListSaveLayoutFor(0, "20260307", {2026, 3, 7}, {2026, 3, 7});
    std::vector<wxString> titles(11, "T");
    wxString error;
    EXPECT_TRUE(SaveList(dir.File(name), *layout, RowTableContents(rows, titles), error)) << error;
    return ReadFileBytes(dir.File(name));
  }

  TempDir dir;
  ScratchDatabase db;
  BareRecordStore store;
  CLogin accounts;
  std::unique_ptr<StoreEventLookup> lookup;
  EventDocumentState doc;
  EventDecoderSettings settings;
  EventRecord record{};
  EventRowTable rows;
  std::unique_ptr<CEventDecoder> decoder;
};

// The 3,000 addresses of the table lie in two stretches of a batch's reads.
constexpr long kStretches = (3000 + StoreEventLookup::kBatchRun - 1) / StoreEventLookup::kBatchRun;

TEST_F(SqlListSave, ASaveReadsItsRowsUsersInARangeReadPerStretch) {
  long before = Statements();
  const std::string alone = Save("alone.txt");
  const long oneByOne = Statements() - before;
  EXPECT_GE(oneByOne, 1000) << "outside a batch each row reads its user";
  EXPECT_NE(alone.find("User 2093"), std::string::npos);

  before = Statements();
  std::string together;
  {
    UserBatch users(lookup.get());
    together = Save("together.txt");
  }
  // The batch is a name round too: the door names of the rows' area are read once in it.
  EXPECT_LE(Statements() - before, 2 * kStretches + 1 + 2)
      << "a range read (counted twice) per stretch, and one of the area's door names";
  EXPECT_EQ(together, alone);

  // A batch nested in a narrower one widens it: users outside the first range still come
  // from range reads (the first stretch read again, whole), and each user is what a
  // single read gives.
  before = Statements();
  {
    UserBatch first(lookup.get(), 0, 99);
    UserRecord user{};
    ASSERT_TRUE(lookup->ReadUserRecord(5, user));
    UserBatch wider(lookup.get(), 0, 2999);
    EXPECT_EQ(Save("nested.txt"), alone);
    ASSERT_TRUE(lookup->ReadUserRecord(9, user)) << "an address without a row reads as blank";
    UserRecord single{};
    ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, 9, single));
    EXPECT_EQ(0, std::memcmp(&user, &single, sizeof user));
  }
  EXPECT_LE(Statements() - before, 2 * (1 + kStretches) + 3 + 2)
      << "the range reads, the single read and the area's door names";
}

// A batch over the whole table reads a stretch of it only when one of its users is first
// asked for: a user changed before then is read as changed, one changed after as read.
TEST_F(SqlListSave, ABatchReadsEachStretchWhenItsFirstUserIsAskedFor) {
  ASSERT_GE(kStretches, 2);
  const int later = StoreEventLookup::kBatchRun + 10;
  UserBatch users(lookup.get());
  UserRecord user{};
  ASSERT_TRUE(lookup->ReadUserRecord(5, user));
  EXPECT_EQ(LoadU16Field(user.name), "User 5");
  db.Exec(wxString::Format("UPDATE Tbl_users_profile SET NAME_FIRST = 'Changed' WHERE ADDR_of_CTL IN (6, %d);", later));
  ASSERT_TRUE(lookup->ReadUserRecord(6, user));
  EXPECT_EQ(LoadU16Field(user.name), "User 6") << "its stretch was read with user 5";
  ASSERT_TRUE(lookup->ReadUserRecord(later, user));
  EXPECT_EQ(LoadU16Field(user.name), "Changed") << "its stretch is read now";
  const long before = Statements();
  for (int address : {7, later + 1, 2998}) ASSERT_TRUE(lookup->ReadUserRecord(address, user));
  EXPECT_EQ(LoadU16Field(user.name), "User 2998");
  EXPECT_EQ(Statements() - before, 1) << "held users are read again by nothing but the count";
}

// Users held ahead are read by their addresses alone, a query for each thousand of them,
// each with the record a read of him alone gives (the blank one where the table has no
// row); the batch answers them without a statement, and reads a user it was not given
// ahead by his stretch as before.
TEST_F(SqlListSave, UsersHeldAheadAreReadByTheirAddressesAlone) {
  std::vector<int> ahead;
  for (int address = 1; address < 3000; address += 2) ahead.push_back(address);
  ahead.push_back(-1);
  ahead.push_back(4000);
  UserBatch users(lookup.get());
  long before = Statements();
  lookup->HoldUsers(ahead);
  EXPECT_LE(Statements() - before, 2 * 2 + 1) << "1,500 users in two queries (each counted twice), no stretch";
  // 9, 1509 and 2999 have no row.
  const std::vector<int> asked = {1, 9, 1503, 1509, 2999};
  std::vector<UserRecord> held;
  before = Statements();
  for (const int address : asked) {
    const UserRecord* user = lookup->FindUserRecord(address);
    ASSERT_NE(user, nullptr) << address;
    held.push_back(*user);
  }
  EXPECT_EQ(Statements() - before, 1) << "held users are read again by nothing but the count";
  for (size_t i = 0; i < asked.size(); ++i) {
    UserRecord alone{};
    ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, asked[i], alone));
    EXPECT_EQ(0, std::memcmp(&held[i], &alone, sizeof alone))
        << asked[i] << " reads as \"" << LoadU16Field(held[i].name) << "\"";
  }
  before = Statements();
  UserRecord user{};
  ASSERT_TRUE(lookup->ReadUserRecord(4, user));
  ASSERT_TRUE(lookup->ReadUserRecord(5, user));
  EXPECT_EQ(LoadU16Field(user.name), "User 5");
  EXPECT_EQ(Statements() - before, 2 + 1) << "users not held ahead: their stretch, read once";
}

// A batch over part of the table (a report's range of users, a list's from its first
// user) that starts or ends inside a stretch gives each user the record a read of him
// alone gives, in every stretch it reaches.
TEST_F(SqlListSave, ABatchStartingInsideAStretchGivesEachUserHisOwnRecord) {
  const int run = StoreEventLookup::kBatchRun;
  const struct {
    int first, last;
  } batches[] = {{0, 2999}, {1, 2999}, {5, 40}, {run - 1, 2999}, {run, 2999}, {run + 1, run + 300},
                 {700, 2500}, {2999, 2999}};
  for (const auto& b : batches) {
    SCOPED_TRACE(::testing::Message() << "batch " << b.first << " to " << b.last);
    std::vector<int> addresses = {b.first, b.first + 1, b.first + 9, run - 1, run, run + 1, b.last - 1, b.last};
    for (int a = b.first; a <= b.last; a += 97) addresses.push_back(a);
    UserBatch users(lookup.get(), b.first, b.last);
    for (const int address : addresses) {
      if (address < b.first || address > b.last) continue;
      UserRecord batched{}, alone{};
      ASSERT_TRUE(lookup->ReadUserRecord(address, batched));
      ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, address, alone));
      EXPECT_EQ(0, std::memcmp(&batched, &alone, sizeof alone))
          << address << " reads as \"" << LoadU16Field(batched.name) << "\"";
    }
  }
}

// Today's list reads the users of a burst through one batch, which ends with the burst's
// round: a user changed after the burst shows changed with his next event.
TEST_F(SqlListSave, ABurstsUserBatchEndsWithItsRound) {
  CreateEventlogTable(db, ByteColumns::Binary);
  EventRecord buffer{};
  LiveTail tail(1, buffer, LiveTailDay{2026, 3, 7}, 0, lookup.get());
  uint64_t index = 0;
  const auto event = [&](int user) {
    InsertEventlogRow(db, ByteColumns::Binary, RecordBuilder().Code(11).User(uint16_t(user)).Build(), ++index);
  };
  // The names the decoder would show, as it reads them.
  const auto drain = [&] {
    std::vector<std::string> names;
    tail.Drain(store.m_odbc, [&](uint64_t) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&buffer);
      const UserRecord* user = lookup->FindUserRecord(bytes[11] << 8 | bytes[12]);
      names.push_back(user ? LoadU16Field(user->name).utf8_string() : "?");
    }, LiveTailBudget{});
    return names;
  };
  db.Exec("START TRANSACTION;");
  for (int user = 100; user < 100 + int(LiveTail::kBatchFromUsers) + 4; ++user) event(user);
  db.Exec("COMMIT;");
  const std::vector<std::string> burst = drain();
  ASSERT_EQ(burst.size(), LiveTail::kBatchFromUsers + 4);
  EXPECT_EQ(burst[5], "User 105");
  db.Exec("UPDATE Tbl_users_profile SET NAME_FIRST = 'Changed' WHERE ADDR_of_CTL = 105;");
  event(105);
  EXPECT_EQ(drain(), std::vector<std::string>{"Changed"});
}

// A list sorted by time makes every row as it is read: the fill reads the rows' users
// together, where each row read its user alone before.
TEST_F(SqlListSave, ASortedFillReadsItsRowsUsersInOneRangeRead) {
  CreateEventlogTable(db, ByteColumns::Binary);
  for (int n = 0; n < 300; ++n)
    InsertEventlogRow(db, ByteColumns::Binary,
                      RecordBuilder().Code(11).User(uint16_t(n * 7 % 3000)).Time(17 - n % 9, n % 60, 0).Build(),
                      uint64_t(n + 1));
  ReportSources sources;
  sources.lookup = lookup.get();
  sources.dbMode = 1;
  sources.conn = &store.m_odbc;
  sources.maxUsers = store.m_nMaxUsers;
  ReportJob job;
  job.viewType = kViewOneDay;
  job.day = {2026, 3, 7};
  job.state = &doc;
  // The statements of a fill of the day, sorted by time or not.
  const auto fill = [&](bool timeSort) {
    doc.options.TimeSort = timeSort;
    const long before = Statements();
    ReportFill(sources, job, rows, decoder.get(), record).Run();
    return Statements() - before;
  };
  // Unsorted, the rows wait to be shown before they read a user: what the day's rows
  // cost alone.
  const long day = fill(false);
  // Made at once, they read the users in a range read per stretch (counted twice) and
  // the area's door names once.
  EXPECT_LE(fill(true) - day, 2 * kStretches + 1 + 1) << "besides the day's rows (" << day << ")";
  ASSERT_EQ(rows.Count(), 300u);
  for (size_t i = 0; i < rows.Count(); ++i) {
    if (i > 0) {
      ASSERT_LE(rows.Text(i - 1, 1), rows.Text(i, 1)) << "in time order";
    }
    long address = -1;
    ASSERT_TRUE(rows.Text(i, 3).ToLong(&address));
    // Every tenth address from 9 on has no row in the table: its name is empty.
    EXPECT_EQ(rows.Text(i, 4), address % 10 == 9 ? wxString() : wxString::Format("User %ld", address)) << i;
  }
}

}  // namespace
}  // namespace vigil::test
