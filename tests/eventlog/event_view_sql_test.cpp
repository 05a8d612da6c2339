// The live tail and the picture-mark write-back in SQL mode, on "Eventlog" rows of the
// private MariaDB server.
#include "event_test_data.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/log_image.h"
#include "eventlog/report/report_fill.h"
#include "eventlog_table.h"
#include "late_rows_scene.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <chrono>
#include <climits>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

class SqlLiveTail : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestProfile(dir.Path());
    CreateEventlogTable(db, ByteColumns::Binary);
  }
  // A controller event of 2026-03-07 at hh:mm:00 with REC_INDEX `index`.
  void Insert(uint64_t index, int hour, int minute, uint8_t code, uint8_t mark = 0xFF) {
    InsertEventlogRow(db, ByteColumns::Binary,
                      RecordBuilder().Code(code).Time(hour, minute, 0).Byte(93, mark).Build(), index);
  }
  // A drain of the tail kept between calls (made again when `cursor` was moved).
  size_t Drain(const LiveDecodeFn& decode, const LiveTailBudget& budget) {
    if (!tail || tail->Cursor() != cursor) tail = std::make_unique<LiveTail>(1, buffer, day, cursor);
    const size_t shown = tail->Drain(db.Conn(), decode, budget).decoded;
    cursor = tail->Cursor();
    return shown;
  }
  // One step; the decode callback records the index and sets the mark to `newMark`
  // when it is not 0.
  bool Step(uint8_t newMark = 0) {
    return Drain([this, newMark](uint64_t recIndex) {
      seen.push_back(recIndex);
      if (newMark) buffer.LOG_IMAGE = newMark;
    }, LiveTailBudget{1}) == 1;
  }
  // The list's fill of the day in time order; the tail then goes on after it, asking for
  // the indexes the fill passed over.
  void Fill(EventRowTable& rows) {
    TableLookup lookup;
    EventDocumentState doc;
    FillInstallation(lookup, doc);
    EventDecoderSettings settings;
    settings.maxUsers = lookup.maxUsers;
    CEventDecoder decoder(buffer, rows, lookup, settings, doc);
    ReportSources sources;
    sources.lookup = &lookup;
    sources.dbMode = 1;
    sources.conn = &db.Conn();
    sources.maxUsers = lookup.maxUsers;
    ReportJob job;
    job.viewType = kViewOneDay;
    job.day = {day.year, day.month, day.day};
    job.state = &doc;
    ReportFill fill(sources, job, rows, &decoder, buffer);
    fill.Run();
    cursor = fill.Cursor();
    tail = std::make_unique<LiveTail>(1, buffer, day, cursor, nullptr, fill.PassedOver());
  }
  std::string Mark(uint64_t index) {
    const auto rows = db.Rows(wxString::Format("SELECT HEX(LOG_IMAGE) FROM Eventlog WHERE REC_INDEX = %llu",
                                               static_cast<unsigned long long>(index)));
    return rows.empty() ? std::string() : rows[0][0].utf8_string();
  }

  TempDir dir;
  ScratchDatabase db;
  EventRecord buffer{};
  LiveTailDay day{2026, 3, 7};
  uint64_t cursor = 0;
  std::unique_ptr<LiveTail> tail;
  std::vector<uint64_t> seen;
};

TEST_F(SqlLiveTail, EveryRowIsShownOnceWhateverItsTime) {
  Insert(10, 9, 0, 16);
  Insert(11, 8, 0, 16);  // stored later with an earlier time
  Insert(20, 7, 0, 16, 0xFF);
  Insert(30, 8, 0, 16);
  Insert(31, 8, 0, 16);
  db.Exec("UPDATE Eventlog SET TM_EVENT = '2026-03-08 08:00:00' WHERE REC_INDEX = 30;");  // another day
  while (Step()) {
  }
  const std::vector<uint64_t> expected = {10, 11, 20, 31};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(cursor, 31u);
  // A row that arrives later with an early time is still seen, once.
  Insert(40, 0, 1, 16);
  ASSERT_TRUE(Step());
  EXPECT_FALSE(Step());
  EXPECT_EQ(seen.back(), 40u);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(SqlLiveTail, TheFillLeavesTheTailAfterTheHighestIndex) {
  // The fill lists in time order; the tail then continues after the highest index.
  Insert(5, 12, 0, 16);
  Insert(6, 11, 0, 16);
  EventRowTable rows;
  Fill(rows);
  ASSERT_EQ(rows.Count(), 2u);
  EXPECT_EQ(rows.Text(0, 1), "11:00:00");
  EXPECT_EQ(rows.Text(1, 1), "12:00:00");
  EXPECT_EQ(cursor, 6u);
  EXPECT_FALSE(Step());
  Insert(7, 10, 0, 16);
  ASSERT_TRUE(Step());
  EXPECT_EQ(seen, std::vector<uint64_t>{7});
}

// Two writers while the list fills: B holds REC_INDEX 3 in an open transaction while A
// stores 4, which the fill lists; once B commits, the tail shows 3, once.
TEST_F(SqlLiveTail, ARowCommittedLateDuringTheFillIsShownOnce) {
  Insert(1, 8, 0, 16);
  Insert(2, 8, 1, 16);
  ZOdbcConnection writerB;
  ASSERT_TRUE(ConnectTo(writerB, db.Name())) << writerB.m_strLastError;
  ASSERT_EQ(writerB.BeginTransaction(), 1) << writerB.m_strLastError;
  InsertEventlogRow(writerB, ByteColumns::Binary, RecordBuilder().Code(16).Time(8, 2, 0).Build(), 3);
  Insert(4, 8, 3, 16);
  EventRowTable rows;
  Fill(rows);
  EXPECT_EQ(rows.Count(), 3u);
  EXPECT_EQ(cursor, 4u);
  ASSERT_EQ(writerB.Commit(), 1) << writerB.m_strLastError;
  for (int tick = 0; tick < 5; ++tick) Step();
  EXPECT_EQ(seen, std::vector<uint64_t>{3});
}

// Today's list shows every row committed late once, whatever lies between: the day's
// first row, a row under many rows of another day, several writers ending out of turn;
// the list opened before the rows came (its tail reads from a cursor of 0) or after
// (its fill passed over the indexes below its lowest row and between its rows).
TEST_F(SqlLiveTail, EveryRowCommittedLateIsShownOnceWhateverLiesBetween) {
  const auto drain = [this] {
    seen.clear();
    Drain([this](uint64_t recIndex) { seen.push_back(recIndex); }, LiveTailBudget{});
    return seen;
  };
  for (const LateRowCase& c : LateRowCases()) {
    for (const bool openedBefore : {true, false}) {
      SCOPED_TRACE(c.name + (openedBefore ? ", list opened before the rows" : ", list opened after"));
      db.Exec("DELETE FROM Eventlog;");
      EventRowTable rows;
      if (openedBefore) Fill(rows);
      LateRowScene scene(db, c.rows);
      if (!openedBefore) Fill(rows);
      EXPECT_EQ(drain(), openedBefore ? scene.Committed() : std::vector<uint64_t>{});
      EXPECT_EQ(rows.Count(), openedBefore ? 0u : scene.Committed().size());
      for (const size_t writer : c.endOrder) {
        SCOPED_TRACE(writer);
        const std::vector<uint64_t> committed = scene.End(writer);
        EXPECT_EQ(drain(), committed);
      }
      EXPECT_EQ(drain(), std::vector<uint64_t>{});
    }
  }
}

TEST_F(SqlLiveTail, ADrainShowsABurstOnceInIndexOrderWithItsMarks) {
  for (uint64_t index = 1; index <= 300; ++index)
    Insert(index, int(23 - index % 24), int(index % 60), 2);
  const auto markEvenRows = [this](uint64_t recIndex) {
    seen.push_back(recIndex);
    if (recIndex % 2 == 0) buffer.LOG_IMAGE = 0xA5;
  };
  EXPECT_EQ(Drain(markEvenRows, LiveTailBudget{}),
            300u);
  EXPECT_EQ(Drain(markEvenRows, LiveTailBudget{}),
            0u);
  ASSERT_EQ(seen.size(), 300u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i + 1);
  EXPECT_EQ(cursor, 300u);
  EXPECT_EQ(Mark(2), "A5");
  EXPECT_EQ(Mark(3), "FF");
  EXPECT_EQ(Mark(300), "A5");
}

// A burst is read a block of rows a query, not a query a row; a drain that stops early
// (its budget used up) leaves the cursor after its last row, and the next goes on there.
TEST_F(SqlLiveTail, ABurstIsReadInBlocksAndResumedAtTheCursor) {
  db.Exec("START TRANSACTION;");
  for (uint64_t index = 1; index <= 2500; ++index) Insert(index, int(index % 24), int(index % 60), 2);
  db.Exec("COMMIT;");
  // Queries run on the tail's connection (a prepared query counts in both counters).
  const auto selects = [this] { return SessionStatements(db.Conn()); };
  const long before = selects();
  LiveTailBudget budget;
  budget.records = 700;
  std::vector<size_t> drains;
  for (size_t shown; (shown = Drain([this](uint64_t recIndex) {
                        seen.push_back(recIndex);
                      }, budget)) != 0;)
    drains.push_back(shown);
  EXPECT_EQ(drains, (std::vector<size_t>{700, 700, 700, 400}));
  ASSERT_EQ(seen.size(), 2500u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i + 1);
  EXPECT_EQ(cursor, 2500u);
  // Six queries: one a drain, and one more when the fourth finds nothing after its rows.
  EXPECT_LE(selects() - before, 16L) << "a query a block of rows, not a query a row";
}

TEST_F(SqlLiveTail, AChangedMarkIsStoredInItsRowOnly) {
  Insert(1, 8, 0, 2);
  Insert(2, 8, 1, 2);
  ASSERT_TRUE(Step(0xA3));
  ASSERT_TRUE(Step());
  EXPECT_EQ(Mark(1), "A3");
  EXPECT_EQ(Mark(2), "FF");
  // The write-back by itself, on the connection's dialect.
  ASSERT_TRUE(UpdateLogImage(1, wxString(), db.Conn(), 2, 0xA6));
  EXPECT_EQ(Mark(2), "A6");
  EXPECT_EQ(Mark(1), "A3");
}

// Two writers: B holds REC_INDEX 3 in an open transaction while A stores 4, which the
// list shows; once B commits, the list shows 3 within a few ticks, once.
TEST_F(SqlLiveTail, ARowCommittedAfterAHigherOneIsShownOnce) {
  Insert(1, 8, 0, 16);
  Insert(2, 8, 1, 16);
  while (Step()) {
  }
  ZOdbcConnection writerB;
  ASSERT_TRUE(ConnectTo(writerB, db.Name())) << writerB.m_strLastError;
  ASSERT_EQ(writerB.BeginTransaction(), 1) << writerB.m_strLastError;
  InsertEventlogRow(writerB, ByteColumns::Binary, RecordBuilder().Code(16).Time(8, 2, 0).Build(), 3);
  Insert(4, 8, 3, 16);
  for (int tick = 0; tick < 5; ++tick) Step();
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 4}));
  ASSERT_EQ(writerB.Commit(), 1) << writerB.m_strLastError;
  for (int tick = 0; tick < 5; ++tick) Step();
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 4, 3}));
  EXPECT_EQ(cursor, 4u);
}

// Requests the server has had from `conn`'s session: statements prepared (a failed
// prepare too) and statements run.
long SessionRequests(ZOdbcConnection& conn) {
  long value = 0;
  Scalar(conn, "SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN "
               "('COM_STMT_PREPARE', 'QUESTIONS');")
      .ToLong(&value);
  return value;
}

// With "Eventlog" renamed the list is told once, tries again at a gentle pace (at most 20
// requests in 10 s of ticks), and says when it reads again once the name is back.
TEST_F(SqlLiveTail, ATableThatCannotBeReadIsToldOnceTriedGentlyAndReadAgain) {
  MessageRecorder messages;
  Insert(1, 8, 0, 16);
  LiveTail::Clock::time_point now{};
  LiveTail kept(1, buffer, day, 0);
  kept.SetClock([&now] { return now; });
  std::vector<wxString> notices;
  const auto tick = [&] {
    const LiveTailStep step = kept.Drain(db.Conn(), [this](uint64_t recIndex) { seen.push_back(recIndex); },
                                         LiveTailBudget{});
    if (!step.notice.empty()) notices.push_back(step.notice);
    now += std::chrono::milliseconds(200);
  };
  tick();
  ASSERT_EQ(seen, std::vector<uint64_t>{1});

  db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
  const long first = SessionRequests(db.Conn());
  const long before = SessionRequests(db.Conn());
  const long countCost = before - first;  // the count's own query
  for (int t = 0; t < 50; ++t) tick();  // 10 s
  const long requests = SessionRequests(db.Conn()) - before - countCost;
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].Find("could not all be read"), wxNOT_FOUND) << notices[0];
  EXPECT_NE(notices[0].Find("Eventlog"), wxNOT_FOUND) << "the server's reason: " << notices[0];
  EXPECT_FALSE(kept.Failing() && requests == 0) << "it tries again";
  EXPECT_LE(requests, 20) << "not a request a tick";
  EXPECT_TRUE(messages.Texts().empty()) << "the list's to tell, once";

  db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
  Insert(2, 8, 1, 16);
  for (int t = 0; t < 30 && notices.size() < 2; ++t) tick();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[1].Find("read from the database again"), wxNOT_FOUND) << notices[1];
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2}));
  EXPECT_FALSE(kept.Failing());
}

// A lookup that notes the ranges of its user batches and the users held ahead.
class BatchNotingLookup : public TableLookup {
 public:
  void BeginUserBatch(int first, int last) override { batches.emplace_back(first, last); }
  void HoldUsers(const std::vector<int>& addresses) override { held.push_back(addresses); }
  std::vector<std::pair<int, int>> batches;
  std::vector<std::vector<int>> held;
};

// The users of a block of many events are read through one batch over the user table,
// kept for the rest of the burst, each block's users held ahead by their addresses; a
// few events read theirs alone.
TEST_F(SqlLiveTail, TheUsersOfABlockOfManyEventsAreReadTogether) {
  BatchNotingLookup users;
  LiveTail kept(1, buffer, day, 0, &users);
  const auto drain = [&] {
    return kept.Drain(db.Conn(), [this](uint64_t recIndex) { seen.push_back(recIndex); }, LiveTailBudget{})
        .decoded;
  };
  // Fewer events of users than a batch is for: codes without a user do not count.
  db.Exec("START TRANSACTION;");
  uint64_t index = 0;
  for (size_t i = 0; i + 1 < LiveTail::kBatchFromUsers; ++i)
    InsertEventlogRow(db, ByteColumns::Binary, RecordBuilder().Code(11).User(uint16_t(200 + i)).Build(), ++index);
  for (int i = 0; i < 5; ++i)
    InsertEventlogRow(db, ByteColumns::Binary, RecordBuilder().Code(2).User(9000).Build(), ++index);
  db.Exec("COMMIT;");
  EXPECT_EQ(drain(), index);
  EXPECT_TRUE(users.batches.empty());
  EXPECT_TRUE(users.held.empty());
  // A burst of more than a block: one batch for all of it, and the users each block's
  // events name (not those of code 2, which names none) held ahead block by block.
  const uint64_t burst = CEventReader::kSqlBlockRows + 7;
  std::vector<int> named;
  db.Exec("START TRANSACTION;");
  for (uint64_t i = 0; i < burst; ++i) {
    const bool access = i % 5 != 0;
    const uint16_t user = uint16_t(i * 7 % 3000);
    InsertEventlogRow(db, ByteColumns::Binary, RecordBuilder().Code(access ? 11 : 2).User(user).Build(), ++index);
    if (access) named.push_back(user);
  }
  db.Exec("COMMIT;");
  EXPECT_EQ(drain(), burst);
  EXPECT_EQ(users.batches, (std::vector<std::pair<int, int>>{{0, INT_MAX}}));
  std::vector<int> held;
  for (const std::vector<int>& block : users.held) held.insert(held.end(), block.begin(), block.end());
  EXPECT_EQ(users.held.size(), 2u) << "one hold a block";
  EXPECT_EQ(held, named);
}

// A lookup that notes its name rounds: how many began, and how many are open.
class RoundNotingLookup : public TableLookup {
 public:
  void BeginNameRound() override {
    ++begun;
    ++open;
  }
  void EndNameRound() override { --open; }
  int begun = 0;
  int open = 0;
};

// What today's list reads in one go is one name round: its rows keep the names it read,
// and the next round reads them anew (a name another station stored shows then). A
// burst drained in several steps stays one round until the tail has caught up.
TEST_F(SqlLiveTail, EachReadingOfWhatIsNewIsOneNameRound) {
  RoundNotingLookup names;
  LiveTail kept(1, buffer, day, 0, &names);
  std::vector<int> openAtDecode;
  const auto drain = [&](size_t records) {
    return kept.Drain(db.Conn(), [&](uint64_t) { openAtDecode.push_back(names.open); }, LiveTailBudget{records})
        .decoded;
  };
  EXPECT_EQ(drain(100), 0u);
  EXPECT_EQ(names.begun, 0) << "nothing new, no round";
  for (uint64_t index = 1; index <= 3; ++index) Insert(index, 8, 0, 11);
  EXPECT_EQ(drain(2), 2u);
  EXPECT_EQ(names.open, 1) << "the burst is not over yet";
  EXPECT_EQ(drain(2), 1u);
  EXPECT_EQ(names.begun, 1);
  EXPECT_EQ(names.open, 0);
  Insert(4, 8, 1, 11);
  EXPECT_EQ(drain(100), 1u);
  EXPECT_EQ(names.begun, 2);
  EXPECT_EQ(names.open, 0);
  EXPECT_EQ(openAtDecode, (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace vigil::test
