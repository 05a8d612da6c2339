// CEventReader over "Eventlog" rows on the private MariaDB server.
#include "datastore/records/record_event.h"
#include "event_test_data.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog_table.h"
#include "late_rows_scene.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vigil::test {
namespace {

class EventlogReader : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestProfile(dir.Path()); }

  // Inserts a controller event of code `code` at 2026-03-07 hh:mm:00 with REC_INDEX `index`.
  void Insert(uint64_t index, int hour, int minute, uint8_t code,
              ByteColumns kind = ByteColumns::Binary) {
    InsertEventlogRow(db, kind, RecordBuilder().Code(code).Time(hour, minute, 0).Build(), index);
  }
  std::vector<uint64_t> ReadAll(CEventReader& reader) {
    std::vector<uint64_t> indexes;
    while (reader.ReadNext(db.Conn())) indexes.push_back(GetRecordIndex(record));
    return indexes;
  }
  // The indexes of the next `count` records, which must be there.
  std::vector<uint64_t> ReadSome(CEventReader& reader, uint64_t count) {
    std::vector<uint64_t> indexes;
    for (uint64_t n = 0; n < count; ++n) {
      EXPECT_EQ(reader.ReadNext(db.Conn()), 1) << db.Conn().m_strLastError;
      indexes.push_back(GetRecordIndex(record));
    }
    return indexes;
  }

  TempDir dir;
  MessageRecorder messages;
  ScratchDatabase db;
  int sqlMode = 1;
  EventRecord record{};
};

TEST_F(EventlogReader, MapsEveryColumnIntoTheRecordBytes) {
  for (ByteColumns kind : {ByteColumns::Binary, ByteColumns::TinyInt}) {
    SCOPED_TRACE(kind == ByteColumns::Binary ? "binary columns" : "integer columns");
    db.Exec("DROP TABLE IF EXISTS Eventlog;");
    CreateEventlogTable(db, kind);
    RecordBuilder b;
    b.Code(11).Node(42).Time(9, 15, 30).User(12).Byte(93, 0xA5).Byte(98, 1).Byte(99, 7);
    for (int i = 10; i < 34; ++i) b.Byte(static_cast<size_t>(i), static_cast<uint8_t>(i + 0x80));
    b.Bytes(34, {1, 2, 3}).Bytes(66, {4, 5}).Byte(97, 9);  // not carried by a row
    InsertEventlogRow(db, kind, b.Build(), 77, "2026-03-08 01:02:03");
    db.Exec("UPDATE Eventlog SET AREA_CODE = 259 WHERE REC_INDEX = 77;");

    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    ASSERT_EQ(reader.ReadNext(db.Conn()), 1) << db.Conn().m_strLastError;
    const auto* r = reinterpret_cast<const uint8_t*>(&record);
    EXPECT_EQ(r[0], 24);
    EXPECT_EQ(r[1], 11);
    EXPECT_EQ(r[2], 42);
    EXPECT_EQ(r[96], 42);
    const std::vector<uint8_t> eventTime = {30, 15, 9, 7 /* Saturday */, 7, 3, 26};
    EXPECT_EQ(std::vector<uint8_t>(r + 3, r + 10), eventTime);
    for (int i = 10; i < 34; ++i) EXPECT_EQ(r[i], i + 0x80) << "byte " << i;
    for (int i : {34, 35, 36, 66, 67}) EXPECT_EQ(r[i], 0) << "byte " << i;
    EXPECT_EQ(GetRecordIndex(record), 77u);
    EXPECT_EQ(reader.GetCursor(), 77u);
    EXPECT_EQ(std::memcmp(r + 56, r + 21, 10), 0) << "payload copy";
    // 2026-03-08 is a Sunday.
    const std::vector<uint8_t> storedTime = {3, 2, 1, 1, 8, 3, 26};
    EXPECT_EQ(std::vector<uint8_t>(r + 79, r + 86), storedTime);
    EXPECT_EQ(r[92], 3) << "low byte of AREA_CODE 259";
    EXPECT_EQ(r[93], 0xA5);
    EXPECT_EQ(r[94], 'r');
    EXPECT_EQ(r[95], 'q');
    EXPECT_EQ(r[97], 100) << "a controller event's station prefix";
    EXPECT_EQ(r[98], 1);
    EXPECT_EQ(r[99], 7);
  }
}

TEST_F(EventlogReader, AnOperatorEventInsertedByTheClientReadsBack) {
  for (ByteColumns kind : {ByteColumns::Binary, ByteColumns::TinyInt}) {
  SCOPED_TRACE(kind == ByteColumns::Binary ? "binary columns" : "integer columns");
  db.Exec("DROP TABLE IF EXISTS Eventlog;");
  CreateEventlogTable(db, kind);
  // The operator event as the login writes it, inserted by the record store's own insert.
  RecordBuilder op;
  op.Message(20).Node(3).Time(7, 45, 12).Byte(0, 22).Byte(1, 20).Byte(2, 0).Byte(11, 0xAA)
      .Wide(12, u"Ops").Bytes(80, {0xAA, 0x55});
  uint8_t packet[kEventPacketSize] = {'~'};
  std::memcpy(packet + 1, op.Raw(), 99);
  const EventLogRow row = MakeEventLogRow(packet, 3, 0);
  db.Exec(FormatEventLogInsert(row));

  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  ASSERT_EQ(reader.ReadNext(db.Conn()), 1) << db.Conn().m_strLastError;
  const auto* r = reinterpret_cast<const uint8_t*>(&record);
  EXPECT_EQ(r[0], 22);
  EXPECT_EQ(r[97], 0) << "an operator event has no station prefix";
  EXPECT_EQ(r[94], 'r');
  EXPECT_EQ(r[95], 'q');
  EXPECT_EQ(r[10], 20);
  EXPECT_EQ(r[11], 0xAA) << "the client's mark survives in LOG_BUFFER";
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(r + 12), 3), u"Ops");
  EXPECT_EQ(r[96], 3) << "the operator's account index";
  const auto stored = db.Rows("SELECT MINUTE(TM_REC), HOUR(TM_REC) FROM Eventlog;");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(wxString::Format("%d", r[80]), stored[0][0]) << "byte 80 is the stored minute";
  EXPECT_EQ(wxString::Format("%d", r[81]), stored[0][1]) << "byte 81 is the stored hour";
  }
}

TEST_F(EventlogReader, ListsTheWindowInTimeOrderWithTiesByIndex) {
  CreateEventlogTable(db, ByteColumns::Binary);
  Insert(1, 10, 0, 11);
  Insert(2, 9, 0, 11);
  Insert(3, 9, 0, 11);
  Insert(4, 11, 0, 11);
  InsertEventlogRow(db, ByteColumns::Binary, RecordBuilder().Code(11).Byte(7, 8).Build(), 5);
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{2, 3, 1, 4}));

  CEventReader morning(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  morning.SetTimeOfDay(9, 0, 0, 10, 0, 0);
  EXPECT_EQ(ReadAll(morning), (std::vector<uint64_t>{2, 3, 1})) << "10:00:00 is inside";

  CEventReader after(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  after.SetCursor(2);
  EXPECT_EQ(ReadAll(after), (std::vector<uint64_t>{3, 4}));
}

TEST_F(EventlogReader, ARowIsNeverReturnedTwiceWhenTimeAndIndexOrderDisagree) {
  CreateEventlogTable(db, ByteColumns::Binary);
  Insert(1, 10, 0, 11);
  Insert(2, 9, 0, 11);  // stored later, but earlier in time
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{2, 1}));
  EXPECT_EQ(reader.GetCursor(), 2u) << "the highest index given out";
  EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{})) << "a new listing finds nothing new";
  Insert(3, 8, 0, 11);
  EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{3}));
}

TEST_F(EventlogReader, OneRecordPerPassInIndexOrderSeesEveryNewRowOnce) {
  // The live tail: a fresh reader each tick, one record, the cursor kept between ticks.
  CreateEventlogTable(db, ByteColumns::Binary);
  Insert(1, 10, 0, 11);
  Insert(2, 9, 0, 12);
  uint64_t cursor = 0;
  std::vector<uint64_t> seen;
  auto tick = [&] {
    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetIndexOrder(true);
    reader.SetCursor(cursor);
    if (reader.ReadNext(db.Conn())) seen.push_back(GetRecordIndex(record));
    cursor = reader.GetCursor();
  };
  tick();
  tick();
  tick();
  Insert(3, 8, 30, 13);  // arrives late with an early time
  tick();
  tick();
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
}

// Two writers: B takes REC_INDEX 3 in a transaction it holds open while A stores 4 and
// commits. A reader kept between calls, in either order, returns 4 and, once B commits,
// 3, each once; a row left uncommitted beyond the lifetime of its gap is let go.
TEST_F(EventlogReader, AKeptReaderReturnsARowCommittedAfterAHigherOneOnce) {
  CreateEventlogTable(db, ByteColumns::Binary);
  const struct {
    const char* name;
    bool byIndex;
  } orders[] = {{"index order", true}, {"time order", false}};
  uint64_t next = 1;
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    db.Exec("DELETE FROM Eventlog;");
    const uint64_t base = next;
    next += 10;
    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetIndexOrder(order.byIndex);
    Insert(base, 9, 0, 11);
    Insert(base + 1, 9, 1, 11);
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{base, base + 1}));

    ZOdbcConnection writerB;
    ASSERT_TRUE(ConnectTo(writerB, db.Name())) << writerB.m_strLastError;
    ASSERT_EQ(writerB.BeginTransaction(), 1) << writerB.m_strLastError;
    InsertEventlogRow(writerB, ByteColumns::Binary, RecordBuilder().Code(12).Time(9, 2, 0).Build(), base + 2);
    Insert(base + 3, 9, 3, 13);  // writer A, committed at once
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{base + 3}));
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{})) << "B has not committed";
    ASSERT_EQ(writerB.Commit(), 1) << writerB.m_strLastError;
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{base + 2})) << "the late row, once";
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{}));
    EXPECT_EQ(reader.GetCursor(), base + 3);

    // A gap asked for no longer: a row committed after its lifetime is not returned.
    reader.SetGapLifetime(std::chrono::seconds(0));
    ASSERT_EQ(writerB.BeginTransaction(), 1) << writerB.m_strLastError;
    InsertEventlogRow(writerB, ByteColumns::Binary, RecordBuilder().Code(12).Time(9, 4, 0).Build(), base + 4);
    Insert(base + 5, 9, 5, 13);
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{base + 5}));
    ASSERT_EQ(writerB.Commit(), 1) << writerB.m_strLastError;
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{}));
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// Rows committed late whatever lies between: the day's first row (read from a cursor of
// 0, above rows of the day before), a row under many rows of another day stored between
// the day's, several writers ending out of turn. A reader kept between calls, in either
// order, returns each committed row once and nothing of the other day or of a rollback.
TEST_F(EventlogReader, AKeptReaderReturnsEveryRowCommittedLateOnceWhateverLiesBetween) {
  CreateEventlogTable(db, ByteColumns::Binary);
  for (const LateRowCase& c : LateRowCases()) {
    for (const bool byIndex : {true, false}) {
      SCOPED_TRACE(c.name + (byIndex ? ", index order" : ", time order"));
      db.Exec("DELETE FROM Eventlog;");
      CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
      reader.SetIndexOrder(byIndex);
      LateRowScene scene(db, c.rows);
      EXPECT_EQ(ReadAll(reader), scene.Committed());
      EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{})) << "no writer has ended";
      for (const size_t writer : c.endOrder) {
        SCOPED_TRACE(writer);
        const std::vector<uint64_t> committed = scene.End(writer);
        EXPECT_EQ(ReadAll(reader), committed);
      }
      EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{}));
    }
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// The indexes passed over that are stored as rows of other days are read once and then
// no longer asked for, however many runs they cut the indexes into: the later rounds ask
// for the missing indexes only.
TEST_F(EventlogReader, OtherDaysRowsBetweenTheDaysAreReadOnce) {
  CreateEventlogTable(db, ByteColumns::Binary);
  db.Exec("START TRANSACTION;");
  for (uint64_t index = 1; index <= 400; ++index)
    InsertEventlogRow(db, ByteColumns::Binary,
                      RecordBuilder().Code(11).Time(9, 0, 0).Byte(7, index % 2 ? 6 : 7).Build(), index);
  db.Exec("COMMIT;");
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  reader.SetIndexOrder(true);
  EXPECT_EQ(ReadAll(reader).size(), 200u);
  EXPECT_EQ(reader.PassedOver().Ranges().size(), 200u) << "each row of the other day a run";
  EXPECT_EQ(ReadAll(reader).size(), 0u);
  EXPECT_TRUE(reader.PassedOver().Empty()) << "stored rows are no longer missing";
}

// Gaps cost one query a round, and none when there are none.
TEST_F(EventlogReader, GapsAreAskedForOnceARoundAndOnlyWhenThereAreAny) {
  CreateEventlogTable(db, ByteColumns::Binary);
  for (const bool byIndex : {true, false}) {
    SCOPED_TRACE(byIndex ? "index order" : "time order");
    db.Exec("DELETE FROM Eventlog;");
    Insert(1, 9, 0, 11);
    Insert(2, 9, 1, 11);
    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetIndexOrder(byIndex);
    EXPECT_EQ(ReadAll(reader).size(), 2u);
    long before = SessionStatements(db.Conn());
    EXPECT_EQ(ReadAll(reader).size(), 0u);
    const long withoutGaps = SessionStatements(db.Conn()) - before;
    Insert(5, 9, 2, 11);  // 3 and 4 passed over
    EXPECT_EQ(ReadAll(reader).size(), 1u);
    before = SessionStatements(db.Conn());
    EXPECT_EQ(ReadAll(reader).size(), 0u);
    const long withGaps = SessionStatements(db.Conn()) - before;
    EXPECT_GT(withGaps, withoutGaps) << "the gaps are asked for";
    EXPECT_LE(withGaps, 2 * withoutGaps + 1) << "with one query more";
  }
}

constexpr uint64_t kBlock = CEventReader::kSqlBlockRows;

// A day of two and a half blocks of rows: index i is stored at 08:00:00 + (n - i) / 3
// seconds, so that time order runs against index order in threes, and indexes 1000 to
// 1300 at the second that in time order comes just before the end of the first block,
// which makes a run of over 300 rows of one second across the block's edge.
constexpr int kRunSecond = 8 * 3600 + int(kBlock - 150) / 3;

std::vector<TimedRow> ManyBlocksOfRows() {
  const uint64_t n = 2 * kBlock + kBlock / 2;
  std::vector<TimedRow> rows;
  for (uint64_t i = 1; i <= n; ++i)
    rows.push_back({i, i >= 1000 && i <= 1300 ? kRunSecond : 8 * 3600 + int(n - i) / 3});
  return rows;
}

// The indexes of `rows` at `from` to `to` (seconds of the day) above `above`, in time
// order (ties by index) or in index order.
std::vector<uint64_t> Expected(std::vector<TimedRow> rows, int from, int to, uint64_t above, bool byIndex) {
  std::erase_if(rows, [&](const TimedRow& r) { return r.secondOfDay < from || r.secondOfDay > to || r.index <= above; });
  std::sort(rows.begin(), rows.end(), [byIndex](const TimedRow& a, const TimedRow& b) {
    if (!byIndex && a.secondOfDay != b.secondOfDay) return a.secondOfDay < b.secondOfDay;
    return a.index < b.index;
  });
  std::vector<uint64_t> indexes;
  for (const TimedRow& r : rows) indexes.push_back(r.index);
  return indexes;
}

// Stores ManyBlocksOfRows and runs `check` for each order with a reader of the day, the
// rows and the indexes the reader should give.
template <class Check>
void StoreManyBlocksAndCheckBothOrders(ScratchDatabase& db, EventRecord& record, Check check) {
  CreateEventlogTable(db, ByteColumns::TinyInt);
  const std::vector<TimedRow> rows = ManyBlocksOfRows();
  InsertTimedRows(db, ByteColumns::TinyInt, rows);
  for (bool byIndex : {false, true}) {
    SCOPED_TRACE(byIndex ? "index order" : "time order");
    CEventReader reader(1, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetIndexOrder(byIndex);
    check(reader, rows, Expected(rows, 0, 24 * 3600, 0, byIndex));
  }
}

TEST_F(EventlogReader, AWindowOfManyBlocksComesWholeInOrderAcrossTheBlockEdges) {
  CreateEventlogTable(db, ByteColumns::TinyInt);
  const std::vector<TimedRow> rows = ManyBlocksOfRows();
  InsertTimedRows(db, ByteColumns::TinyInt, rows);
  const int day = 24 * 3600 - 1;
  const struct {
    const char* name;
    bool byIndex;
    uint64_t cursor;
    int from, to;  // the time of day, seconds
  } cases[] = {
      {"the whole day", false, 0, 0, day},
      {"after a cursor inside the run of one second", false, 1200, 0, day},
      {"the minute up to the run of one second", false, 0, kRunSecond - 60, kRunSecond},
      {"the whole day in index order", true, 0, 0, day},
      {"index order after a cursor", true, kBlock + 999, 0, day},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetTimeOfDay(c.from / 3600, c.from / 60 % 60, c.from % 60, c.to / 3600, c.to / 60 % 60, c.to % 60);
    reader.SetIndexOrder(c.byIndex);
    reader.SetCursor(c.cursor);
    const std::vector<uint64_t> expected = Expected(rows, c.from, c.to, c.cursor, c.byIndex);
    ASSERT_GT(expected.size(), 300u);
    EXPECT_EQ(ReadAll(reader), expected);
    EXPECT_FALSE(reader.Failed()) << db.Conn().m_strLastError;
    EXPECT_EQ(reader.GetCursor(), *std::max_element(expected.begin(), expected.end()));
  }
}

TEST_F(EventlogReader, ARowStoredDuringAPassWaitsForTheNextPassWhateverItsTime) {
  CreateEventlogTable(db, ByteColumns::TinyInt);
  // Two blocks, a row a second from 08:00:00.
  const uint64_t n = 2 * kBlock;
  std::vector<TimedRow> rows;
  for (uint64_t i = 1; i <= n; ++i) rows.push_back({i, 8 * 3600 + int(i)});
  InsertTimedRows(db, ByteColumns::TinyInt, rows);
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  ReadSome(reader, 500);
  // Stored while the pass reads: one earlier than the rows read, one later than all.
  InsertTimedRows(db, ByteColumns::TinyInt, {{n + 1, 7 * 3600}, {n + 2, 23 * 3600}});
  std::vector<uint64_t> rest;
  for (uint64_t i = 501; i <= n; ++i) rest.push_back(i);
  EXPECT_EQ(ReadAll(reader), rest) << "the pass reads the rows stored when it began";
  EXPECT_EQ(reader.GetCursor(), n);
  EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{n + 1, n + 2})) << "the next pass reads both, in time order";
}

TEST_F(EventlogReader, ARowDeletedBeforeItIsReadIsSkippedAndTheRestFollowInOrder) {
  StoreManyBlocksAndCheckBothOrders(db, record, [this](CEventReader& reader, const std::vector<TimedRow>& rows,
                                    std::vector<uint64_t> expected) {
    std::vector<uint64_t> read = ReadSome(reader, 10);
    // Rows of later blocks, one of them in the run of one second.
    const std::vector<uint64_t> gone = {expected[kBlock + 100], expected[kBlock + 1], expected.back()};
    for (uint64_t index : gone) {
      db.Exec(wxString::Format("DELETE FROM Eventlog WHERE REC_INDEX = %llu;", static_cast<unsigned long long>(index)));
      std::erase(expected, index);
    }
    const std::vector<uint64_t> rest = ReadAll(reader);
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(reader.Failed());
    InsertTimedRows(db, ByteColumns::TinyInt,
                    {{gone[0], rows[gone[0] - 1].secondOfDay}, {gone[1], rows[gone[1] - 1].secondOfDay},
                     {gone[2], rows[gone[2] - 1].secondOfDay}});
  });
}

TEST_F(EventlogReader, AFailedBlockQueryIsReportedAndTheNextReadGoesOnWhereItStopped) {
  StoreManyBlocksAndCheckBothOrders(db, record, [this](CEventReader& reader, const std::vector<TimedRow>&,
                                    const std::vector<uint64_t>& expected) {
    // The first block, then the table is gone when the second is read.
    std::vector<uint64_t> read = ReadSome(reader, kBlock);
    const uint64_t cursor = reader.GetCursor();
    db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
      EXPECT_TRUE(reader.Failed());
      EXPECT_EQ(reader.GetCursor(), cursor);
    }
    const wxString failure = reader.FailureText(db.Conn());
    EXPECT_TRUE(failure.StartsWith("The events of 2026-03-07 could not all be read from the database:"))
        << failure;
    EXPECT_TRUE(failure.Contains("Eventlog")) << failure;
    db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
    const std::vector<uint64_t> rest = ReadAll(reader);
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(reader.Failed());
  });
}

TEST_F(EventlogReader, ASessionTheServerEndsBetweenBlocksIsMadeAgainAndTheReadingGoesOn) {
  CreateEventlogTable(db, ByteColumns::TinyInt);
  const std::vector<TimedRow> rows = ManyBlocksOfRows();
  InsertTimedRows(db, ByteColumns::TinyInt, rows);
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  std::vector<uint64_t> read = ReadSome(reader, kBlock + 500);
  db.Exec("KILL " + Scalar(db.Conn(), "SELECT CONNECTION_ID();") + ";");
  const std::vector<uint64_t> rest = ReadAll(reader);
  read.insert(read.end(), rest.begin(), rest.end());
  EXPECT_EQ(read, Expected(rows, 0, 24 * 3600, 0, false));
  EXPECT_FALSE(reader.Failed()) << db.Conn().m_strLastError;
  EXPECT_TRUE(messages.Texts().empty());
}

// A block whose fetch fails after its query opened is a failed read, never the end of
// the rows; the next read runs the block again. (The driver in use reads whole results
// at once, so the failure is one a test plans.)
TEST_F(EventlogReader, AFetchThatFailsAfterTheQueryOpenedIsAFailedReadNotTheEnd) {
  CreateEventlogTable(db, ByteColumns::Binary);
  Insert(1, 9, 0, 11);
  Insert(2, 10, 0, 11);
  for (const bool byIndex : {false, true}) {
    SCOPED_TRACE(byIndex ? "index order" : "time order");
    CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetIndexOrder(byIndex);
    {
      FetchFaultPlan plan([](const wxString& sql) { return sql.Contains("Eventlog"); });
      EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
    }
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(reader.FailureText(db.Conn()).Contains("as a test planned")) << reader.FailureText(db.Conn());
    EXPECT_EQ(reader.GetCursor(), 0u);
    EXPECT_EQ(ReadAll(reader), (std::vector<uint64_t>{1, 2}));
    EXPECT_FALSE(reader.Failed());
  }
}

TEST_F(EventlogReader, AFailedQueryReadsNothingAndKeepsTheError) {
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
  EXPECT_TRUE(reader.Failed());
  EXPECT_TRUE(db.Conn().m_strLastError.Contains("Eventlog")) << db.Conn().m_strLastError;
  EXPECT_EQ(reader.GetCursor(), 0u);
  CreateEventlogTable(db, ByteColumns::Binary);
  EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
  EXPECT_FALSE(reader.Failed()) << "an empty table is the end, not a failure";
}

}  // namespace
}  // namespace vigil::test
