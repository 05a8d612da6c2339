// Rows kept as their events until a text is asked for: made once, by the decoder that
// read them, from their place in the day file or from a copy; made in full when the
// decoder goes; safe when the day file changes under the list.
#include "event_test_data.h"
#include "golden_events.h"
#include "golden_rows.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/decode/event_row_table.h"
#include "eventlog/reader/event_reader.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

// A source whose record at position p has byte 0 = p; it fails from `readable` on.
class CountingSource : public EventRecordSource {
 public:
  explicit CountingSource(uint64_t readable = UINT64_MAX) : m_readable(readable) {}
  bool ReadRecord(uint64_t position, uint64_t, EventRecord& record) const override {
    ++reads;
    if (position >= m_readable) return false;
    record = EventRecord{};
    reinterpret_cast<uint8_t*>(&record)[0] = static_cast<uint8_t>(position);
    return true;
  }
  mutable int reads = 0;

 private:
  uint64_t m_readable;
};

// Makes a row whose column 1 is "r<byte 0>" (or "gone" without a record), column 0 the
// row number, and item data 100 + byte 0.
class CountingMaker : public EventRowMaker {
 public:
  void MakeRow(const EventRecord* record, uint32_t rowNumber, EventRow& row) override {
    ++made;
    const int b = record ? reinterpret_cast<const uint8_t*>(record)[0] : -1;
    row.text[0] = wxString::Format("%u", rowNumber);
    row.text[1] = record ? wxString::Format("r%d", b) : wxString("gone");
    row.image = 1;
    row.itemData = record ? 100u + uint32_t(b) : 0;
  }
  int made = 0;
};

EventRecord RecordWithByte(uint8_t b) {
  EventRecord record{};
  reinterpret_cast<uint8_t*>(&record)[0] = b;
  return record;
}

TEST(EventRowsKept, AKeptRowIsMadeOnceWhenFirstAskedForAndMovesWithItsText) {
  auto source = std::make_shared<CountingSource>();
  CountingMaker maker;
  EventRowTable rows;
  for (uint8_t p = 0; p < 4; ++p)
    rows.InsertRecordRow(rows.Count(), RecordWithByte(p), {source, p}, p + 1u, 2, maker);
  EXPECT_EQ(rows.Count(), 4u);
  EXPECT_EQ(rows.Image(3), 2);
  EXPECT_EQ(maker.made, 0) << "counting and images make no row";

  EXPECT_EQ(rows.Text(1, 1), "r1");
  EXPECT_EQ(source->reads, 1) << "kept as its place, read from the source";
  EXPECT_EQ(rows.Text(1, 0), "2");
  EXPECT_EQ(maker.made, 1);
  EXPECT_EQ(rows.ItemData(2), 102u);
  EXPECT_EQ(maker.made, 2);

  ASSERT_EQ(rows.MoveRow(3, 0), 1);
  ASSERT_TRUE(rows.DeleteRow(3));
  std::vector<std::string> shown;
  for (size_t i = 0; i < rows.Count(); ++i) shown.push_back(rows.Text(i, 1).utf8_string());
  EXPECT_EQ(shown, (std::vector<std::string>{"r3", "r0", "r1"}));
  EXPECT_EQ(maker.made, 4) << "rows 0 and 3 made now, row 1 not again";
  EXPECT_EQ(rows.Row(0).itemData, 103u);
  EXPECT_EQ(maker.made, 4);
}

TEST(EventRowsKept, RowsOfSeveralSourcesReadTheirOwnAndRowsOfNoneAreCopies) {
  // Sources 0 to 99: the first 64 keep places, later ones copies (of records the sources
  // would not give).
  std::vector<std::shared_ptr<CountingSource>> sources;
  CountingMaker maker;
  EventRowTable rows;
  for (int s = 0; s < 100; ++s) {
    sources.push_back(std::make_shared<CountingSource>());
    rows.InsertRecordRow(rows.Count(), RecordWithByte(uint8_t(s < 64 ? s % 7 : s)),
                         {sources.back(), uint64_t(s % 7)}, 1, 2, maker);
  }
  rows.InsertRecordRow(rows.Count(), RecordWithByte(92), {}, 3, 1, maker);
  rows.InsertRecordRow(rows.Count(), RecordWithByte(5), {sources[3], 5}, 4, 2, maker);
  const struct {
    size_t row;
    const char* text;
    int sourceReads;  // of source `row`, -1: not looked at
  } cases[] = {{0, "r0", 1}, {3, "r3", 1}, {63, "r0", 1}, {64, "r64", 0}, {99, "r99", 0},
               {100, "r92", -1}, {101, "r5", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(rows.Text(c.row, 1), c.text);
    if (c.sourceReads >= 0) {
      EXPECT_EQ(sources[c.row]->reads, c.sourceReads);
    }
  }
}

TEST(EventRowsKept, RowsOutliveTheirMakerAndARecordGoneIsMadeFromNothing) {
  auto source = std::make_shared<CountingSource>(2);
  EventRowTable rows;
  {
    CountingMaker maker;
    for (uint8_t p = 0; p < 3; ++p)
      rows.InsertRecordRow(rows.Count(), RecordWithByte(p), {source, p}, p + 1u, 2, maker);
    EXPECT_EQ(rows.Text(0, 1), "r0");
    rows.DetachMaker(maker);
    EXPECT_EQ(maker.made, 3) << "the rows not made yet are made when the maker goes";
  }
  EXPECT_EQ(rows.Text(1, 1), "r1");
  EXPECT_EQ(rows.Text(2, 1), "gone");
  EXPECT_EQ(rows.Text(2, 0), "3");
}

TEST(EventRowsKept, AMovedTableHasItsRowsMadeFirst) {
  auto source = std::make_shared<CountingSource>();
  EventRowTable moved;
  {
    CountingMaker maker;
    EventRowTable rows;
    for (uint8_t p = 0; p < 3; ++p)
      rows.InsertRecordRow(rows.Count(), RecordWithByte(p), {source, p}, p + 1u, 2, maker);
    moved = std::move(rows);
    EXPECT_EQ(maker.made, 3);
    EXPECT_EQ(rows.Count(), 0u);
  }
  ASSERT_EQ(moved.Count(), 3u);
  EXPECT_EQ(moved.Text(2, 1), "r2");
  EXPECT_EQ(moved.ItemData(1), 101u);
}

TEST(GoldenDay, RowsKeptAsTheirPlaceInTheDayFileDecodeToTheExpectedRows) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  WriteNamesFile(dir.Path());
  WriteGoldenDayFile(dir.Path());
  bool checked = false;
  DecodeGoldenDayInPlace(dir.Path(), [&](const EventRowTable& rows) {
    ExpectGoldenRows(rows, RequireEnv("VIGIL_SOURCE_DIR") + "/tests/eventlog/golden/day_20260307.tsv",
                     "file");
    checked = true;
  });
  EXPECT_TRUE(checked);
}

// A day file of the installation's events read into a list, rows kept as their places.
// One reader lists the day; a later Fill goes on from where it stopped.
class DayListedInPlace : public InstallationTest {
 protected:
  std::string DayFile() const { return dir.File("20260307.msg"); }
  // A day of `count` access events of `user`, one a second from `minute` past eight.
  static std::string Day(int count, int minute, uint16_t user = 12) {
    std::string day;
    for (int i = 0; i < count; ++i) {
      const EventRecord r = RecordBuilder().Code(10).User(user).Time(8, minute + i / 60, i % 60).Build();
      day.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return day;
  }
  void Append(const std::string& bytes) const {
    std::ofstream out(DayFile(), std::ios::binary | std::ios::app);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  void Fill() {
    if (!reader) reader = std::make_unique<CEventReader>(0, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader->ReadNext(unused))
      decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(record), false, reader->PlaceOfRecord());
  }
  std::string Cell(size_t row, int column) const { return rows.Text(row, column).utf8_string(); }
  // A row's time and user name, and whether it says it is a damaged record.
  std::string Shown(size_t row) const {
    return Cell(row, 1) + " " + Cell(row, 4) + (Cell(row, 8) == "Damaged record" ? " damaged" : "");
  }

  EventRecord record{};
  ZOdbcConnection unused;
  EventRowTable rows;
  CEventDecoder decoder{record, rows, lookup, settings, doc};
  std::unique_ptr<CEventReader> reader;
};

TEST_F(DayListedInPlace, AFileCutShortUnderTheListShowsItsLostRecordsAsDamaged) {
  WriteFileBytes(DayFile(), Day(200, 0));
  Fill();
  ASSERT_EQ(rows.Count(), 200u);
  EXPECT_EQ(Cell(0, 1), "08:00:00");
  std::filesystem::resize_file(DayFile(), 100 * 100);
  EXPECT_EQ(Cell(99, 1), "08:01:39") << "a record still in the file";
  EXPECT_EQ(Cell(100, 1), "--:--:--") << "the first record past the cut";
  EXPECT_EQ(Cell(100, 8), "Damaged record");
  EXPECT_EQ(Cell(150, 0), "0151");
  EXPECT_EQ(Cell(150, 1), "--:--:--");
  EXPECT_EQ(Cell(150, 8), "Damaged record");
  EXPECT_EQ(Cell(0, 4), "Alice") << "a row made before the cut keeps its texts";

  // The day file as the rows read it, alone and in a pass: the record at the end is
  // there, the one after it is not.
  const std::shared_ptr<const EventRecordSource> source = reader->PlaceOfRecord().source;
  ASSERT_TRUE(source);
  EventRecord read{};
  for (const uint64_t pass : {uint64_t(0), NewReadPass()}) {
    SCOPED_TRACE(pass);
    EXPECT_TRUE(source->ReadRecord(99, pass, read));
    EXPECT_EQ(GetRecordIndex(read), 99u);
    EXPECT_FALSE(source->ReadRecord(100, pass, read));
  }
}

TEST_F(DayListedInPlace, ADayFileRewrittenInPlaceShowsTheRowsWhoseRecordsChangedAsDamaged) {
  WriteFileBytes(DayFile(), Day(200, 0));
  Fill();
  ASSERT_EQ(rows.Count(), 200u);
  EXPECT_EQ(Cell(0, 4), "Alice");
  // The same file truncated and written again: its first 100 records as they were, then
  // events of another user.
  WriteFileBytes(DayFile(), Day(100, 0) + Day(100, 30, 230));

  const struct {
    size_t row;
    std::string shown;
  } cases[] = {
      {0, "08:00:00 Alice"},  // made before the rewrite
      {99, "08:01:39 Alice"},
      {100, "--:--:--  damaged"},
      {150, "--:--:--  damaged"},
      {199, "--:--:--  damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Shown(c.row), c.shown);
  }
  EXPECT_EQ(Cell(150, 0), "0151");
}

TEST_F(DayListedInPlace, RowsMadeAllAtOnceWhenTheDecoderGoesReadTheFileAsItIsThen) {
  WriteFileBytes(DayFile(), Day(200, 0));
  Fill();
  // Rows 0 to 63 and 70 made in a pass before the rewrite: the last block that pass
  // read holds rows 64 to 127, and is where the next pass starts.
  {
    const EventRowTable::ReadPass pass(rows);
    for (size_t row = 0; row < 64; ++row) Cell(row, 1);
    EXPECT_EQ(Cell(70, 4), "Alice");
  }
  WriteFileBytes(DayFile(), Day(100, 0) + Day(100, 30, 230));
  rows.DetachMaker(decoder);
  for (size_t row = 64; row < 128; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Shown(row), row < 100 ? wxString::Format("08:01:%02d Alice", int(row - 60)).utf8_string()
                                     : "--:--:--  damaged");
  }
}

// A pass reading on in order reads ever larger blocks, the last one cut short by the
// file's end; a jump back reads a block where it lands.
TEST_F(DayListedInPlace, APassReadingTheWholeDayInOrderShowsEveryRowsOwnEvent) {
  WriteFileBytes(DayFile(), Day(3000, 0));
  Fill();
  ASSERT_EQ(rows.Count(), 3000u);
  const EventRowTable::ReadPass pass(rows);
  EventRow row;
  auto expectRow = [&](size_t index) {
    rows.ReadRow(index, row);
    return row.text[1] == wxString::Format("08:%02d:%02d", int(index / 60), int(index % 60)) &&
           row.text[4] == "Alice";
  };
  size_t wrong = 0;
  for (size_t index = 0; index < 3000; ++index) wrong += expectRow(index) ? 0 : 1;
  EXPECT_EQ(wrong, 0u) << "rows read in order that show another event";
  for (const size_t index : {7, 1500, 2999, 64})
    EXPECT_TRUE(expectRow(index)) << "row " << index << " read again after a jump back";
}

// The live tail of another list of the day writes a snapshot's mark into its record.
TEST_F(DayListedInPlace, APictureMarkWrittenBackAfterTheFillStillShowsTheEvent) {
  WriteFileBytes(DayFile(), Day(200, 0));
  Fill();
  std::string marked = Day(200, 0);
  marked[130 * 100 + 93] = char(163);
  WriteFileBytes(DayFile(), marked);
  EXPECT_EQ(Shown(130), "08:02:10 Alice");
  EXPECT_EQ(Cell(130, 10), "130") << "the snapshot's record index";
}

TEST_F(DayListedInPlace, ADayFileCutAndGrownAgainShowsTheRowsWhoseRecordsChangedAsDamaged) {
  WriteFileBytes(DayFile(), Day(200, 0));
  Fill();
  ASSERT_EQ(rows.Count(), 200u);
  EXPECT_EQ(Cell(70, 4), "Alice") << "a row made before the cut";
  // Cut to 90 records, then grown again to 100 by other events.
  std::filesystem::resize_file(DayFile(), 90 * 100);
  Append(Day(10, 30, 230));
  const struct {
    size_t row;
    std::string shown;
  } cases[] = {
      {70, "08:01:10 Alice"},
      {95, "--:--:--  damaged"},
      {89, "08:01:29 Alice"},
      {100, "--:--:--  damaged"},  // past the end, behind a block read again
      {127, "--:--:--  damaged"},
      {160, "--:--:--  damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Shown(c.row), c.shown);
  }
}

TEST_F(DayListedInPlace, RowsReadAfterTheDayFileGrewPastABlockAlreadyReadShowTheirEvents) {
  WriteFileBytes(DayFile(), Day(70, 0));
  Fill();
  ASSERT_EQ(rows.Count(), 70u);
  // One pass over the rows while the day grows (a save of today's list): row 65 is
  // made while the file ends inside the block of rows 64 to 127.
  const EventRowTable::ReadPass pass(rows);
  EXPECT_EQ(Shown(65), "08:01:05 Alice");
  Append(Day(200, 0).substr(70 * 100));
  Fill();
  ASSERT_EQ(rows.Count(), 200u);
  for (const size_t row : {size_t(66), size_t(69), size_t(70), size_t(100), size_t(127), size_t(128), size_t(199)}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, 1), wxString::Format("08:%02d:%02d", int(row / 60), int(row % 60)).utf8_string());
    EXPECT_EQ(Cell(row, 4), "Alice");
  }
}

// Rows that need what only the moment of reading knows are made at once.
TEST_F(DayListedInPlace, RowsThatNeedTheMomentOfReadingAreMadeAtOnce) {
  // A point switched off writes its word to the settings as it is read.
  WriteFileBytes(DayFile(), [] {
    const EventRecord r = RecordBuilder().Code(54).Byte(12, 10).Byte(13, 3).Build();
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }());
  AppProfile().WriteProfileString("DO-OFF", "01-005-0010", "");
  Fill();
  ASSERT_EQ(rows.Count(), 1u);
  EXPECT_EQ(AppProfile().GetProfileString("DO-OFF", "01-005-0010"), "DO Off");

  // A snapshot's row shows the index it was read under; an extended event's item data
  // is the base it was read with.
  const struct {
    const char* name;
    EventRecord record;
    uint64_t itemDataBase;
    uint64_t recIndex;
    int column;
    std::string text;
    uint32_t itemData;
  } cases[] = {
      {"snapshot", RecordBuilder().Code(10).User(12).Byte(93, 163).Build(), 0, 4242, 10, "4242", 0},
      {"extended_event", RecordBuilder().Code(251).Byte(10, 3).Build(), 0x300, 1, 1, "08:00:00",
       0x80000300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record = c.record;
    CopyEventPayload(record);
    const auto source = std::make_shared<CountingSource>();
    decoder.DecodeEvent(c.itemDataBase, c.recIndex, false, {source, 0});
    EXPECT_EQ(Cell(rows.Count() - 1, c.column), c.text);
    if (c.itemData) {
      EXPECT_EQ(rows.ItemData(rows.Count() - 1), c.itemData);
    }
    EXPECT_EQ(source->reads, 0) << "made from the record as read, not read again";
  }
}

}  // namespace
}  // namespace vigil::test
