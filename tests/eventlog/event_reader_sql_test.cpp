// CEventReader over "Eventlog" rows on the private MariaDB server.
#include "datastore/records/record_event.h"
#include "event_test_data.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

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

  TempDir dir;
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

TEST_F(EventlogReader, ARowGoneAfterTheListingFailsOnlyItsOwnRead) {
  CreateEventlogTable(db, ByteColumns::Binary);
  Insert(1, 8, 0, 11);
  Insert(2, 8, 1, 11);
  Insert(3, 8, 2, 11);
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  ASSERT_EQ(reader.ReadNext(db.Conn()), 1);
  db.Exec("DELETE FROM Eventlog WHERE REC_INDEX = 2;");
  EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
  ASSERT_EQ(reader.ReadNext(db.Conn()), 1);
  EXPECT_EQ(GetRecordIndex(record), 3u);
}

TEST_F(EventlogReader, AFailedQueryReadsNothingAndKeepsTheError) {
  CEventReader reader(sqlMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(reader.ReadNext(db.Conn()), 0);
  EXPECT_TRUE(db.Conn().m_strLastError.Contains("Eventlog")) << db.Conn().m_strLastError;
  EXPECT_EQ(reader.GetCursor(), 0u);
}

}  // namespace
}  // namespace vigil::test
