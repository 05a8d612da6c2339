// CEventReader over day files.
#include "event_test_data.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/reader/eventlog_row.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace vigil::test {
namespace {

// The weekday a mapped row gets for its date, 1 = Sunday; 255 for no date.
TEST(EventlogRowWeekday, GregorianWeekdaysAndImpossibleDates) {
  // 400 divides 2000 but not 1900, so 29 February is weekday 3 in the one and no date, 255, in the
  // other. Month 13, 31 April and year 0 give 255 too.
  struct Case { int year, month, day; uint8_t weekday; } cases[] = {
      {2026, 3, 7, 7}, {2000, 2, 29, 3}, {2024, 12, 31, 3}, {2100, 1, 1, 6}, {1999, 1, 3, 1},
      {2024, 2, 30, 255}, {1900, 2, 29, 255}, {2026, 13, 1, 255}, {2026, 4, 31, 255}, {0, 1, 1, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventWeekday(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
}

class DayFileReader : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestProfile(dir.Path()); }

  // A day file of `count` records; record n has code n + 1, second n % 60 and bytes 21-30
  // = n + 100 ... n + 109, so every record and its payload copy can be told apart.
  std::string DayBytes(int count, int day = 7) {
    std::string bytes;
    // A record takes 100 bytes, so record n starts at byte 100 * n. Code and payload are cut to
    // one byte and wrap: record 255 has code 0 and record 256 has code 1 again.
    for (int n = 0; n < count; ++n) {
      RecordBuilder b;
      b.Code(static_cast<uint8_t>(n + 1)).Time(8, 0, n % 60).Byte(7, static_cast<uint8_t>(day));
      for (int i = 0; i < 10; ++i) b.Byte(21 + i, static_cast<uint8_t>(n + 100 + i));
      const EventRecord r = b.Build();
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
  }
  // Replaces the whole file, so a test can shorten it as well as let it grow.
  void WriteDay(const std::string& bytes, const char* name = "20260307.msg") {
    WriteFileBytes(dir.File(name), bytes);
  }

  TempDir dir;
  int fileMode = 0;
  EventRecord record{};
  // ReadNext takes a connection in either mode; in file mode this one is passed without being
  // opened.
  ZOdbcConnection unused;
};

struct CursorCase {
  const char* name;
  size_t fileBytes;      // the file holds the first fileBytes of 6 records
  // The number, from 0, of the record to read next; after a successful read it is one higher.
  uint64_t cursor;
  bool read;             // a record comes back
};

TEST_F(DayFileReader, ReadsARecordOnlyWhenAllItsBytesAreInTheFile) {
  const CursorCase cases[] = {
      {"fifth_of_five", 500, 4, true},
      {"past_the_end", 500, 5, false},
      {"far_past_the_end", 500, 1000, false},
      {"first", 500, 0, true},
      {"sixth_half_written", 550, 5, false},  // the server is still appending it
      {"sixth_one_byte_short", 599, 5, false},
      {"sixth_complete", 600, 5, true},
      {"empty_file", 0, 0, false},
  };
  const std::string six = DayBytes(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDay(six.substr(0, c.fileBytes));
    CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    reader.SetCursor(c.cursor);
    // The 0xCC fill shows that the zeros after a failed read are written by ReadNext and are not
    // left over from an earlier case.
    std::memset(&record, 0xCC, sizeof record);
    EXPECT_EQ(reader.ReadNext(unused), c.read ? 1 : 0);
    if (c.read) {
      EXPECT_EQ(record.LOG_CODE, c.cursor + 1);
      EXPECT_EQ(GetRecordIndex(record), c.cursor);
      EXPECT_EQ(reader.GetCursor(), c.cursor + 1);
    } else {
      EXPECT_EQ(reader.GetCursor(), c.cursor) << "the cursor stays before an unread record";
      const EventRecord zero{};
      EXPECT_EQ(std::memcmp(&record, &zero, sizeof zero), 0) << "a failed read leaves zeros";
    }
  }
}

// DayBytes gives the records no number, so the indexes 0, 1 and 2 come from their place in the
// file. Bytes 21 to 30 are repeated at 56 to 65: in record 2, byte 58 is 2 + 100 + 2 = 104.
TEST_F(DayFileReader, EveryReadCopiesThePayloadAndStampsTheRecordNumber) {
  WriteDay(DayBytes(3));
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  for (uint64_t n = 0; n < 3; ++n) {
    ASSERT_EQ(reader.ReadNext(unused), 1);
    const auto* b = reinterpret_cast<const uint8_t*>(&record);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b[56 + i], n + 100 + i) << "byte " << 56 + i;
    EXPECT_EQ(GetRecordIndex(record), n);
  }
  EXPECT_EQ(reader.ReadNext(unused), 0);
}

TEST_F(DayFileReader, AReaderContinuesWhenTheServerAppends) {
  const std::string five = DayBytes(5);
  // 200 bytes hold two records, 350 bytes three and a half. One reader is used throughout: a read
  // that returns 0 must leave it able to go on from the same cursor once the file has grown.
  WriteDay(five.substr(0, 200));
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  int read = 0;
  while (reader.ReadNext(unused)) ++read;
  EXPECT_EQ(read, 2);
  WriteDay(five.substr(0, 350));  // two more, the last one half written
  EXPECT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(record.LOG_CODE, 3);
  EXPECT_EQ(reader.ReadNext(unused), 0);
  WriteDay(five);
  EXPECT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(record.LOG_CODE, 4) << "the half-written record is read once it is complete";
  EXPECT_EQ(reader.GetCursor(), 4u);
}

TEST_F(DayFileReader, FileModeReadsTheWholeStartDayWhateverTheWindow) {
  WriteDay(DayBytes(4, 7));
  WriteDay(DayBytes(9, 8), "20260308.msg");
  struct WindowCase {
    const char* name;
    int endDay, startHour, endHour;
  };
  // The records are stamped 08:00, so the evening window would give none if the hours were
  // applied, and three days would give 4 + 9 = 13 if the reader went on to the next file.
  const WindowCase windows[] = {{"hour_eight_to_nine", 7, 8, 9},
                                {"three_days", 9, 0, 23},
                                {"evening_only", 7, 20, 23}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    CEventReader reader(fileMode, record, 2026, 3, 7, w.startHour, 0, 2026, 3, w.endDay,
                        w.endHour, 59);
    int read = 0;
    while (reader.ReadNext(unused)) {
      EXPECT_EQ(record.day, 7);
      ++read;
    }
    EXPECT_EQ(read, 4);
  }
}

TEST_F(DayFileReader, SetDateRangeRestartsOnTheNewDay) {
  WriteDay(DayBytes(2, 7));
  WriteDay(DayBytes(3, 8), "20260308.msg");
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  reader.SetCursor(1);
  reader.SetTimeOfDay(8, 0, 0, 9, 0, 0);
  EXPECT_EQ(reader.GetCursor(), 1u) << "the time of day leaves the cursor";
  ASSERT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(GetRecordIndex(record), 1u);
  // A new date range puts the cursor back to 0, so a cursor set before this call is lost; set the
  // range first and the cursor after it.
  reader.SetDateRange(2026, 3, 8, 2026, 3, 8);
  EXPECT_EQ(reader.GetCursor(), 0u);
  int read = 0;
  while (reader.ReadNext(unused)) ++read;
  EXPECT_EQ(read, 3);
}

TEST_F(DayFileReader, ALongDayIsReadInOrderUpToItsLastCompleteRecord) {
  // More records than one block, with a record being written at the end.
  const std::string day = DayBytes(1001);
  // 100042 bytes are 1000 complete records and 42 bytes of the next.
  WriteDay(day.substr(0, 100000 + 42));
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  uint64_t read = 0;
  while (reader.ReadNext(unused)) {
    ASSERT_EQ(GetRecordIndex(record), read);
    ASSERT_EQ(record.LOG_CODE, static_cast<uint8_t>(read + 1)) << read;
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(&record)[56], static_cast<uint8_t>(read + 100));
    ++read;
  }
  EXPECT_EQ(read, 1000u);
  EXPECT_EQ(reader.GetCursor(), 1000u);
  WriteDay(day);
  ASSERT_EQ(reader.ReadNext(unused), 1);
  // 1001 cut to one byte is 233.
  EXPECT_EQ(record.LOG_CODE, static_cast<uint8_t>(1001));
  EXPECT_EQ(reader.ReadNext(unused), 0);
}

TEST_F(DayFileReader, ADayFileThatAppearsOrIsReplacedIsReadFromThenOn) {
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(reader.ReadNext(unused), 0) << "no day file yet";
  WriteDay(DayBytes(2));
  ASSERT_EQ(reader.ReadNext(unused), 1);
  ASSERT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(reader.ReadNext(unused), 0);
  // A converted day takes the place of the file under its name: three records, the
  // third new to the reader.
  std::string converted = DayBytes(3);
  // Offset 201 is byte 1, the code, of record 2: 77 in place of 3 tells the new file's record from
  // the one DayBytes makes.
  converted[200 + 1] = 77;
  WriteFileBytes(dir.File("20260307.new"), converted);
  // The rename puts a different file under the name, and a handle kept on the old one would still
  // show two records. The reader has to pick up the new file yet keep its cursor of 2, so that the
  // first two records are not read again.
  ASSERT_EQ(std::rename(dir.File("20260307.new").c_str(), dir.File("20260307.msg").c_str()), 0);
  ASSERT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(record.LOG_CODE, 77);
  EXPECT_EQ(GetRecordIndex(record), 2u);
  EXPECT_EQ(reader.ReadNext(unused), 0);
}

TEST_F(DayFileReader, TheEventFolderIsAPrefixUsedAsStored) {
  // No separator is added: a folder setting without its trailing "/" names files beside
  // the folder, not in it.
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(dir.File("ev-")));
  WriteFileBytes(dir.File("ev-20260307.msg"), DayBytes(1));
  // Made after the setting is written. The date follows the stored text directly, which gives
  // ev-20260307.msg.
  CEventReader reader(fileMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  EXPECT_EQ(reader.ReadNext(unused), 1);
  EXPECT_EQ(reader.EventFolder(), wxString::FromUTF8(dir.File("ev-")));
}

// A day without a file reads like an empty one: 0 comes back and the cursor stays at the start.
TEST_F(DayFileReader, AMissingDayFileReadsNothing) {
  CEventReader reader(fileMode, record, 2026, 3, 9, 0, 0, 2026, 3, 9, 23, 59);
  EXPECT_EQ(reader.ReadNext(unused), 0);
  EXPECT_EQ(reader.GetCursor(), 0u);
}

}  // namespace
}  // namespace vigil::test
