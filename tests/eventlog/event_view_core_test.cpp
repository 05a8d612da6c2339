// What the event windows do without a window: stored column widths, the picture-mark
// write-back, one step of the live tail over a day file that the server is still
// writing, the idle logout and auto-restore, the list font file, and the decoder's
// answers from the record store and the network table.
#include "datastore/client_record_store.h"
#include "event_test_data.h"
#include "eventlog/view/column_widths.h"
#include "eventlog/view/idle_logout.h"
#include "eventlog/view/list_font_file.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/log_image.h"
#include "eventlog/view/search_marks.h"
#include "eventlog/view/store_event_lookup.h"
#include "link/area_node_table.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"
#include "shell/operator_event.h"
#include "shell/shell_globals.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace vigil::test {
namespace {

// A record store without the mail account and operator accounts of the program.
using PlainStore = test::BareRecordStore;

// --- column widths ---------------------------------------------------------------------

TEST(ColumnWidthsTest, EachViewTypeHasItsKey) {
  // Types 0 and 4 share one key, so they share their stored widths. 8 and -1 lie just outside the
  // known types and give an empty key.
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "EventLog"}, {4, "EventLog"}, {1, "Daily"}, {2, "Month"},    {3, "Sum"},
      {5, "Search"},   {6, "Report"},   {7, "Insurance"}, {8, ""}, {-1, ""}};
  for (const auto& [type, key] : cases) EXPECT_EQ(ColumnWidthKey(type), key) << type;
}

TEST(ColumnWidthsTest, StoredTextsGiveTheseWidths) {
  // The expected widths: `head`, then `repeat` times `value`, then zeros.
  struct Case {
    const char* key;
    const char* stored;
    std::vector<int> head;
    int repeat;
    int value;
  };
  const Case cases[] = {
      // Empty: the key's own defaults.
      {"EventLog", "", {60, 120, 240, 90, 120, 120, 120, 140, 350, 350, 10}, 0, 0},
      {"Daily", "", {60, 80, 80}, 20, 45},
      {"Sum", "", {50, 80, 80, 80, 95}, 33, 70},
      {"Insurance", "", {50, 80, 80, 100, 100, 80, 60, 80, 80, 60, 80, 60, 80}, 25, 70},
      // Zeros, and columns not stored, take the key's own default of their index.
      {"Daily", "0,0,300,", {60, 80, 300}, 20, 45},
      {"Month", "70,0,", {70, 50, 50, 50, 80}, 34, 45},
      {"Report", "0,", {150, 150, 120, 120, 120, 120, 120}, 0, 0},
      // Reading stops at text that is not a number.
      {"Search", "10,x,30,", {10, 70, 120, 40, 120, 220, 60, 60}, 0, 0},
      // A negative width is no width: the default of its index.
      {"EventLog", "-5,33,", {60, 33, 240, 90, 120, 120, 120, 140, 350, 350, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts as all zeros, so columns behind head and the repeated value are expected to be 0. For
    // "Daily" that is 3 + 20 = 23 widths and zeros up to the end of the array.
    ColumnWidths expected{};
    size_t i = 0;
    for (int v : c.head) expected[i++] = v;
    for (int k = 0; k < c.repeat; ++k) expected[i++] = c.value;
    EXPECT_EQ(ParseColumnWidths(c.key, c.stored), expected) << c.key << " '" << c.stored << "'";
  }
}

// Fifty zeros (what an empty list of an earlier version stored) give every kind its own
// defaults: no column of any kind opens hidden.
TEST(ColumnWidthsTest, StoredZerosGiveEachKindItsOwnDefaults) {
  const wxString zeros = FormatColumnWidths(ColumnWidths{});
  for (const char* key : {"EventLog", "Daily", "Month", "Sum", "Search", "Report", "Insurance"})
    EXPECT_EQ(ParseColumnWidths(key, zeros), DefaultColumnWidths(key)) << key;
}

TEST(ColumnWidthsTest, WrittenWidthsComeBack) {
  ColumnWidths widths{};
  // Every width is different and above zero, so a shifted column shows and no default can stand in
  // for a stored value. The last of the 50 columns gets 49 * 7 + 3 = 346.
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = static_cast<int>(i * 7 + 3);
  const wxString text = FormatColumnWidths(widths);
  EXPECT_TRUE(text.StartsWith("3,10,17,"));
  // The last number is followed by a comma as well.
  EXPECT_TRUE(text.EndsWith("346,"));
  EXPECT_EQ(ParseColumnWidths("Sum", text), widths);
}

// --- picture mark write-back -------------------------------------------------------------

TEST(LogImageSqlTest, StatementPerEngine) {
  // The mark is written as a two-digit hex literal, X'A3' here and 0xA0 for SQL Server, which also
  // gets the names without backticks.
  EXPECT_EQ(LogImageUpdateSql(ZOdbcConnection::kEngineMariaDB, 42, 0xA3),
            "UPDATE `Eventlog` SET `LOG_IMAGE` = X'A3' WHERE REC_INDEX = 42 ;");
  // The largest 64-bit index must be printed unsigned, and a mark below 0x10 keeps its leading
  // zero.
  EXPECT_EQ(LogImageUpdateSql(ZOdbcConnection::kEngineMariaDBAlt, 18446744073709551615ull, 0x0B),
            "UPDATE `Eventlog` SET `LOG_IMAGE` = X'0B' WHERE REC_INDEX = 18446744073709551615 ;");
  EXPECT_EQ(LogImageUpdateSql(ZOdbcConnection::kEngineMSSQL, 7, 0xA0),
            "UPDATE Eventlog SET LOG_IMAGE = 0xA0 WHERE REC_INDEX = 7 ;");
  // With the file engine there is no statement to run; an empty text says so.
  EXPECT_TRUE(LogImageUpdateSql(ZOdbcConnection::kEngineFiles, 7, 0xA0).empty());
}

// Writes marks straight into a day file in a folder of its own. The connection is passed because
// the call takes one, but it is not opened.
class DayFileMark : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestProfile(dir.Path()); }
  // The path comes from the program's own function while DayPath spells the file name out, so a
  // change in the naming of day files makes these tests fail.
  wxString Day() const { return DayFilePath(wxString::FromUTF8(dir.Path() + "/"), 2026, 3, 7); }
  std::string DayPath() const { return dir.File("20260307.msg"); }
  TempDir dir;
  ZOdbcConnection unused;
};

TEST_F(DayFileMark, OnlyByte93OfThatRecordChanges) {
  // Three records of 100 bytes, all of one value, so that a byte changed anywhere else shows up in
  // the comparison.
  const std::string before(300, '\x11');
  WriteFileBytes(DayPath(), before);
  ASSERT_TRUE(UpdateLogImage(0, Day(), unused, 1, 0xA2));
  std::string expected = before;
  // Record 1 starts at byte 100 and its mark is byte 93 of the record: 100 + 93 = 193.
  expected[193] = '\xA2';
  EXPECT_EQ(ReadFileBytes(DayPath()), expected);
}

TEST_F(DayFileMark, NothingIsWrittenUnlessTheFileHoldsTheByte) {
  // Record 1's mark is byte 193: a file of 193 bytes does not hold it, one of 194 does.
  const std::pair<size_t, bool> cases[] = {{0, false}, {150, false}, {193, false}, {194, true}};
  for (const auto& [size, written] : cases) {
    WriteFileBytes(DayPath(), std::string(size, '\0'));
    EXPECT_EQ(UpdateLogImage(0, Day(), unused, 1, 0xA5), written) << size;
    const std::string after = ReadFileBytes(DayPath());
    ASSERT_EQ(after.size(), size) << "the day file is never extended";
    if (written) {
      EXPECT_EQ(after[193], '\xA5');
    }
  }
  ::unlink(DayPath().c_str());
  EXPECT_FALSE(UpdateLogImage(0, Day(), unused, 0, 0xA5)) << "no day file";
  EXPECT_FALSE(std::filesystem::exists(DayPath())) << "and none is made";
  // An index whose offset does not fit in 64 bits writes nothing.
  WriteFileBytes(DayPath(), std::string(200, '\0'));
  // UINT64_MAX / 50 times 100 plus 93 wraps round to 61, which lies inside this file of 200 bytes.
  // A check of the wrapped offset against the file size would accept it, so the overflow must be
  // caught before.
  EXPECT_FALSE(UpdateLogImage(0, Day(), unused, UINT64_MAX / 50, 0xA5));
}

// --- one step of the live tail over a day file -------------------------------------------

class LiveTailFile : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestProfile(dir.Path()); }

  // The mark is 0xFF unless given, so a write-back of another value can be told from an untouched
  // record.
  std::string Record(uint8_t code, uint8_t mark = 0xFF) {
    const EventRecord r = RecordBuilder().Code(code).Byte(93, mark).Build();
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }
  void Append(const std::string& bytes) {
    // Reads the whole file and writes it back longer, which keeps the marks that earlier steps put
    // into it.
    WriteFileBytes(dir.File("20260307.msg"), ReadFileBytesOrEmpty() + bytes);
  }
  std::string ReadFileBytesOrEmpty() {
    // Opened first only to see whether the file exists; a day file not yet made counts as empty.
    FILE* f = std::fopen(dir.File("20260307.msg").c_str(), "rb");
    if (!f) return std::string();
    std::fclose(f);
    return ReadFileBytes(dir.File("20260307.msg"));
  }
  // One step; the codes and indexes the decode callback saw are recorded, and the
  // callback sets the mark to `newMark` when it is not 0.
  bool Step(uint8_t newMark = 0) {
    // A budget of one record makes the result a plain yes or no: true when exactly one record was
    // decoded.
    return Drain([this, newMark](uint64_t recIndex) {
      // The tail has placed the record in the shared buffer by the time it calls back, so its code
      // is read from there and not from an argument.
      seen.emplace_back(buffer.LOG_CODE, recIndex);
      // Changing the mark in the buffer is how a decoder asks for the write-back; the tail
      // compares and writes after the callback.
      if (newMark) buffer.LOG_IMAGE = newMark;
    }, LiveTailBudget{1}) == 1;
  }

  // A drain of the tail kept between calls (made again when `cursor` was moved).
  size_t Drain(const LiveDecodeFn& decode, const LiveTailBudget& budget) {
    // As long as cursor equals the tail's own position the same tail goes on, with whatever it
    // keeps between calls. A test that moves cursor gets a new tail starting there.
    if (!tail || tail->Cursor() != cursor) tail = std::make_unique<LiveTail>(0, buffer, day, cursor);
    const size_t shown = tail->Drain(unused, decode, budget).decoded;
    cursor = tail->Cursor();
    return shown;
  }

  TempDir dir;
  ZOdbcConnection unused;
  EventRecord buffer{};
  LiveTailDay day{2026, 3, 7};
  uint64_t cursor = 0;
  // Declared after buffer, so it is destroyed before the record it fills.
  std::unique_ptr<LiveTail> tail;
  std::vector<std::pair<int, uint64_t>> seen;
};

TEST_F(LiveTailFile, ReadsOneRecordPerStepInOrder) {
  EXPECT_FALSE(Step()) << "no day file yet";
  Append(Record(10) + Record(11) + Record(3));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Step());
  EXPECT_FALSE(Step());
  // Pairs of event code and record index; the index is the position in the day file, counted from
  // 0.
  const std::vector<std::pair<int, uint64_t>> expected = {{10, 0}, {11, 1}, {3, 2}};
  EXPECT_EQ(seen, expected);
  // The cursor is the index of the next record to read, not of the last one shown.
  EXPECT_EQ(cursor, 3u);
}

TEST_F(LiveTailFile, AHalfWrittenRecordWaitsUntilItIsComplete) {
  Append(Record(10));
  const std::string second = Record(17);
  // The file now has 160 bytes: one whole record and 60 bytes of the next.
  Append(second.substr(0, 60));
  ASSERT_TRUE(Step());
  EXPECT_FALSE(Step()) << "60 of 100 bytes";
  EXPECT_FALSE(Step());
  EXPECT_EQ(cursor, 1u) << "the cursor stays before the incomplete record";
  // The missing 40 bytes complete record 1, which is then read from its start and not from where
  // the earlier attempt stopped.
  Append(second.substr(60));
  ASSERT_TRUE(Step());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(17, uint64_t{1}));
}

TEST_F(LiveTailFile, AFragmentLeftByACrashIsShownOnceWhenTheClientAppendsAfterIt) {
  const std::string lost = Record(17);
  // 137 bytes: record 0 and the first 37 bytes of a record whose writer stopped. The event code
  // lies within those 37 bytes, so it can still be recognised later.
  Append(Record(10) + lost.substr(0, 37));
  ASSERT_TRUE(Step());
  EXPECT_FALSE(Step()) << "the fragment alone is held back like a record being written";
  const int values[4] = {};
  const EventRecord login = BuildOperatorEvent(kEventLogin, u"plume", 0, values,
                                               wxDateTime(7, wxDateTime::Mar, 2026, 9, 0, 0));
  int error = 0;
  // Appending must first fill the fragment up to 100 bytes. Otherwise the login would start at
  // byte 137 and the tail, which reads at multiples of 100, would mix the two records.
  ASSERT_TRUE(AppendDayFileRecord(wxString::FromUTF8(dir.File("20260307.msg")), login, &error));
  std::vector<bool> damaged;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Step());
    // Asked after each step, because the next one overwrites the buffer.
    damaged.push_back(IsCompletedFragment(buffer));
  }
  EXPECT_FALSE(Step());
  // The filled-up fragment takes index 1 and keeps its code 17, so the login is record 2.
  const std::vector<std::pair<int, uint64_t>> expected = {{10, 0}, {17, 1}, {kEventLogin, 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(damaged, (std::vector<bool>{true, false}));
  EXPECT_EQ(cursor, 3u);
}

TEST_F(LiveTailFile, TheMarkIsWrittenBackOnlyWhenTheDecoderChangedIt) {
  Append(Record(10, 0xFF) + Record(11, 0xFF));
  // Only record 0 gets a new mark; the second step passes 0, which leaves the mark in the buffer
  // as it was read.
  ASSERT_TRUE(Step(0xA4));
  ASSERT_TRUE(Step());  // unchanged: nothing written
  const std::string day = ReadFileBytes(dir.File("20260307.msg"));
  ASSERT_EQ(day.size(), 200u);
  EXPECT_EQ(static_cast<uint8_t>(day[93]), 0xA4);
  EXPECT_EQ(static_cast<uint8_t>(day[193]), 0xFF);
  // Nothing else of the file changed.
  std::string expected = Record(10, 0xA4) + Record(11, 0xFF);
  // Compares all 200 bytes, so a write-back of more than the mark would show.
  EXPECT_EQ(day, expected);
}

TEST_F(LiveTailFile, AMarkGoesIntoTheFileTheRecordCameFromWhateverItsDate) {
  // A controller with a wrong clock: its record in today's file carries another date.
  const EventRecord wrong = RecordBuilder().Code(2).Byte(7, 6).Byte(93, 0xFF).Build();
  Append(Record(10) + std::string(reinterpret_cast<const char*>(&wrong), sizeof wrong));
  // This file is long enough to hold a byte 193: a mark sent there by the record's date would
  // succeed and be noticed.
  const std::string otherDay(300, '\x22');
  WriteFileBytes(dir.File("20260306.msg"), otherDay);
  ASSERT_TRUE(Step());
  ASSERT_TRUE(Step(0xA1));
  EXPECT_EQ(static_cast<uint8_t>(ReadFileBytes(dir.File("20260307.msg"))[193]), 0xA1);
  EXPECT_EQ(ReadFileBytes(dir.File("20260306.msg")), otherDay) << "the other day is untouched";
}

// A whole burst in one call: every complete record in order, each with its own mark,
// and nothing of a record still being written.
TEST_F(LiveTailFile, ADrainShowsEveryCompleteRecordInOrderAndHoldsBackAHalfWrittenOne) {
  std::string burst;
  // The codes run 10, 11, 12 and start again, so a skipped or repeated record breaks the pattern
  // as well as the index.
  for (int i = 0; i < 500; ++i) burst += Record(static_cast<uint8_t>(10 + i % 3));
  const std::string partial = Record(17);
  // The last record is one byte short of complete, the closest case that must still be held back.
  Append(burst + partial.substr(0, 99));
  const size_t shown = Drain([this](uint64_t recIndex) {
    seen.emplace_back(buffer.LOG_CODE, recIndex);
    // Marks run from 0 to 199 and so differ from the stored 0xFF in every record, which means that
    // each one has to be written.
    buffer.LOG_IMAGE = static_cast<uint8_t>(recIndex % 200);
  }, LiveTailBudget{});
  ASSERT_EQ(shown, 500u);
  ASSERT_EQ(seen.size(), 500u);
  for (size_t i = 0; i < seen.size(); ++i)
    ASSERT_EQ(seen[i], std::make_pair(int(10 + i % 3), uint64_t(i))) << i;
  EXPECT_EQ(cursor, 500u);
  const std::string file = ReadFileBytes(dir.File("20260307.msg"));
  // 500 * 100 + 99 bytes: the drain neither cut nor extended the file.
  ASSERT_EQ(file.size(), 50099u);
  for (size_t i = 0; i < 500; ++i)
    ASSERT_EQ(static_cast<uint8_t>(file[i * 100 + 93]), i % 200) << "mark of record " << i;
  EXPECT_EQ(file.substr(50000), partial.substr(0, 99)) << "the half-written record is untouched";
  Append(partial.substr(99));
  EXPECT_EQ(Step(), true);
  EXPECT_EQ(seen.back(), std::make_pair(17, uint64_t{500}));
  EXPECT_FALSE(Step());
}

TEST_F(LiveTailFile, TheBudgetBoundsADrainAndTheNextCallContinuesAfterIt) {
  std::string burst;
  for (int i = 0; i < 10; ++i) burst += Record(static_cast<uint8_t>(i));
  Append(burst);
  const auto note = [this](uint64_t recIndex) { seen.emplace_back(buffer.LOG_CODE, recIndex); };
  // The ten records are shown in calls of 4, 1, 5 and 0; the count limits the first call, the time
  // the second and the end of the file the third.
  EXPECT_EQ(Drain(note, LiveTailBudget{4}), 4u);
  EXPECT_EQ(cursor, 4u);
  // No time left: the first record is still taken, so a slow decoder moves on.
  LiveTailBudget noTime;
  // Only the time is set to zero; the record count keeps its default.
  noTime.work = std::chrono::steady_clock::duration::zero();
  EXPECT_EQ(Drain(note, noTime), 1u);
  EXPECT_EQ(Drain(note, LiveTailBudget{}), 5u);
  EXPECT_EQ(Drain(note, LiveTailBudget{}), 0u);
  ASSERT_EQ(seen.size(), 10u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::make_pair(int(i), uint64_t(i)));
  EXPECT_EQ(cursor, 10u);
}

// --- idle logout and auto-restore ---------------------------------------------------------

class IdleLogout : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forgets the last mouse position, which is global and would otherwise carry over from the
    // test before.
    ResetIdleMouse();
    g_autoHiding = 1;
    g_waitHiding = 30;
    g_autoPopup = 0;
    g_mainMinimized = 0;
    g_loggedOutByMinimize = 0;
    // Comes after the settings, because the countdown is worked out from them: a wait of 30
    // seconds gives 150 ticks, five for each second.
    RestartLogoutCountdown();
  }
  // These globals outlive the fixture, so they are cleared for the tests that follow.
  void TearDown() override { g_autoHiding = g_waitHiding = g_autoPopup = g_mainMinimized = 0; }
  // Ticks without mouse movement or events until the window is minimised; the count.
  int TicksToMinimise(int views) {
    // The limit of 1000 ticks turns a countdown that does not run into a result of -1 instead of
    // an endless loop.
    for (int tick = 1; tick <= 1000; ++tick)
      for (int v = 0; v < views; ++v) {
        // The position stays the same on every call, so after the first one it does not count as
        // movement.
        IdleMouseCheck(5, 5);
        if (IdleTickEnd(false).minimise) return tick;
      }
    return -1;
  }
};

TEST_F(IdleLogout, ThirtySecondsWithoutMovementMinimiseAfter150Ticks) {
  IdleMouseCheck(5, 5);  // the first position seen restarts the countdown
  EXPECT_EQ(TicksToMinimise(1), 150);
  EXPECT_EQ(g_mainMinimized, 1);
}

TEST_F(IdleLogout, TwoSingleDayViewsCountDownTwiceAsFast) {
  IdleMouseCheck(5, 5);
  // Both views take one off the same global countdown in each tick: 150 / 2 = 75.
  EXPECT_EQ(TicksToMinimise(2), 75);
}

TEST_F(IdleLogout, MovementRestartsTheCountdownUnlessMinimised) {
  IdleMouseCheck(5, 5);
  // Takes the countdown from 150 to 50, so the 150 expected below can only come from the movement.
  for (int i = 0; i < 100; ++i) IdleTickEnd(false);
  IdleMouseCheck(6, 5);
  EXPECT_EQ(g_autoLogoutTicks, 150);
  g_mainMinimized = 1;
  // A value that no restart would give: it is still 3 after the movement, so a minimised window
  // ignores the mouse.
  g_autoLogoutTicks = 3;
  IdleMouseCheck(7, 5);
  EXPECT_EQ(g_autoLogoutTicks, 3);
  RestartLogoutCountdown();  // what a new event does
  EXPECT_EQ(g_autoLogoutTicks, 150);
}

TEST_F(IdleLogout, WithoutAutoHidingNothingCountsDown) {
  g_autoHiding = 0;
  // 400 ticks are well past the 150 after which the window would otherwise be minimised.
  for (int i = 0; i < 400; ++i) EXPECT_FALSE(IdleTickEnd(false).minimise);
  EXPECT_EQ(g_autoLogoutTicks, 150);
}

TEST_F(IdleLogout, ANewEventRestoresTheMinimisedWindowOnceButNotRightAfterALogout) {
  g_autoPopup = 1;
  g_mainMinimized = 1;
  g_loggedOutByMinimize = 1;  // the minimise just logged an operator out
  // The first event after such a logout only clears the flag. The window stays minimised, and a
  // later event restores it.
  EXPECT_FALSE(IdleTickEnd(true).restore);
  EXPECT_EQ(g_loggedOutByMinimize, 0);
  EXPECT_FALSE(IdleTickEnd(false).restore) << "no event";
  EXPECT_TRUE(IdleTickEnd(true).restore);
  EXPECT_EQ(g_mainMinimized, 0);
  EXPECT_FALSE(IdleTickEnd(true).restore) << "already restored";
  g_autoPopup = 0;
  // Minimised again without the logout flag, so only the switched-off setting can hold the restore
  // back.
  g_mainMinimized = 1;
  EXPECT_FALSE(IdleTickEnd(true).restore) << "AUTOPOPUP off";
}

// --- list font file ---------------------------------------------------------------------

TEST(ListFontFileTest, WritesNinetyTwoBytesAndReadsThemBack) {
  TempDir dir;
  ListFontRecord font{};
  font.lfHeight = -17;
  font.lfWeight = 700;
  font.lfItalic = 1;
  StoreU16Field(font.lfFaceName, wxString("DejaVu Sans"));
  ASSERT_TRUE(WriteListFontFile(wxString::FromUTF8(dir.File("UserFont.dat")), font));
  const std::string bytes = ReadFileBytes(dir.File("UserFont.dat"));
  // 28 bytes of numbers and flags, then the face name of 32 UTF-16 units: 28 + 64 = 92.
  ASSERT_EQ(bytes.size(), 92u);
  // -17 is 0xFFFFFFEF, stored low byte first. The lengths are given to std::string because a zero
  // byte would end the literals below early.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xEF\xFF\xFF\xFF", 4));
  // 700 is 0x02BC, at offset 16 behind four 4-byte fields.
  EXPECT_EQ(bytes.substr(16, 4), std::string("\xBC\x02\x00\x00", 4));
  EXPECT_EQ(bytes.substr(28, 4), std::string("D\0e\0", 4));
  ListFontRecord back{};
  ASSERT_TRUE(ReadListFontFile(wxString::FromUTF8(dir.File("UserFont.dat")), back));
  // Compares the whole record, including the fields that this test left at zero.
  EXPECT_EQ(0, std::memcmp(&back, &font, sizeof font));
}

TEST(ListFontFileTest, AShortFileFillsOnlyItsBytesAndAMissingOneChangesNothing) {
  TempDir dir;
  ListFontRecord font{};
  font.lfWeight = 400;
  font.lfFaceName[0] = u'Z';
  // Four bytes for the height, 0xFFFFFFF0 = -16, and one that reaches only the lowest byte of the
  // width. The other bytes of the width keep their zeros, so it becomes 1.
  WriteFileBytes(dir.File("UserFont.dat"), std::string("\xF0\xFF\xFF\xFF\x01", 5));
  ASSERT_TRUE(ReadListFontFile(wxString::FromUTF8(dir.File("UserFont.dat")), font));
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWidth, 1);
  // The weight and the face name lie behind the fifth byte and keep the values set before the
  // read.
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfFaceName[0], u'Z');
  EXPECT_FALSE(ReadListFontFile(wxString::FromUTF8(dir.File("none.dat")), font));
  EXPECT_EQ(font.lfHeight, -16);
}

// --- search marks ---------------------------------------------------------------------

TEST(SearchMarksTest, EachFieldSetsItsBit) {
  UserRecord rec{};
  rec.tag0 = 4660;
  rec.tag1 = 22136;
  StoreU16Field(rec.name, wxString("Alice Wong"));
  StoreU16Field(rec.alias, wxString("Ally"));
  StoreU16Field(rec.employId, wxString("E012"));
  StoreU16Field(rec.citizenId, wxString("A123456789"));
  StoreU16Field(rec.carPlate, wxString("ABC-1234"));
  StoreU16Field(rec.tel1, wxString("02-2345"));
  StoreU16Field(rec.tel2, wxString("0912"));
  StoreU16Field(rec.email, wxString("alice@example.org"));
  StoreU16Field(rec.postAddress, wxString("1 Harbour Road"));
  // Dates are searched as year/month/day text with two-digit months and days, so "2020/02" finds 5
  // February 2020 and a single "/" finds all three dates.
  rec.endYear = 2079, rec.endMonth = 12, rec.endDay = 31;
  rec.beginYear = 2020, rec.beginMonth = 2, rec.beginDay = 5;
  rec.birthYear = 1990, rec.birthMonth = 7, rec.birthDay = 14;
  rec.dep1 = 3;
  // The top two bits of gender count 256 each: 0x40 is 1, so the department is 256 + 3 = 259.
  rec.gender = 0x40;  // department 256 + 3
  std::vector<wxString> deps(500);
  // A name under the low byte alone: a search that ignored the top bits would find "Plain" for
  // this user.
  deps[3] = "Plain";
  deps[259] = "Sales Team";
  // A text can set several bits: "2345" is part of the telephone number "02-2345" and of
  // "A123456789". "ALL" finds only "Ally", because "Alice" does not contain it.
  const std::pair<const char*, uint16_t> cases[] = {
      {"", 0},
      {"4660", 0x0001},       // lower card part
      {"22136", 0x0001},      // upper card part
      {"wong", 0x0002},       // case does not matter
      {"ALL", 0x0004},
      {"e01", 0x0008},
      {"a1234", 0x0010},
      {"abc-", 0x0020},
      {"sales", 0x0040},
      {"plain", 0},           // department 3 is not this user's (the top bits count)
      {"2345", 0x0080 | 0x0010},
      {"0912", 0x0100},
      {"example", 0x0200},
      {"harbour", 0x0400},
      {"2079/12/31", 0x0800},
      {"2020/02", 0x1000},
      {"1990/07/14", 0x2000},
      {"/", 0x0800 | 0x1000 | 0x2000},
      {"zzz", 0},
  };
  for (const auto& [text, bits] : cases)
    EXPECT_EQ(MatchSearchText(rec, wxString::FromUTF8(text), deps), bits) << text;
}

TEST(SearchMarksTest, DepartmentNumbersBeyondTheListMatchNothing) {
  UserRecord rec{};
  rec.dep1 = 255;
  rec.gender = 0xC0;  // 3 * 256 + 255 = 1023
  // Every name in the list contains the searched text, so any index brought back into range would
  // give a match; 1023 must be dropped instead.
  std::vector<wxString> deps(500, "everywhere");
  EXPECT_EQ(MatchSearchText(rec, "every", deps), 0);
}

TEST(SearchMarksTest, EveryUserBelowTheCapacityAndTheWordsIsMarked) {
  TableLookup lookup;
  EventDocumentState doc;
  FillInstallation(lookup, doc);  // user 12 is "Alice"
  // "Malice" contains "alice", so only the user count of 30 keeps user 40 unmarked.
  lookup.AddUser(40, "Malice", "E040", 0, 0);
  // Filled with a value other than 0 to show that old marks are cleared, also in the words above
  // the user count.
  std::vector<uint16_t> marks(100, 0x7777);
  MarkSearchMatches(lookup, 30, "alice", doc.depNames, marks);
  for (size_t u = 0; u < marks.size(); ++u)
    EXPECT_EQ(marks[u], u == 12 ? 0x0002 : 0) << u;  // 40 lies above the user count
  // Here the list is the smaller bound: 20 words against a capacity of 65000, so the search must
  // stop at user 19.
  std::vector<uint16_t> few(20, 0);
  MarkSearchMatches(lookup, 65000, "alice", doc.depNames, few);  // bounded by the words
  EXPECT_EQ(few[12], 0x0002);
}

// --- the decoder's answers in the program ------------------------------------------------

TEST(StoreEventLookupTest, NetworkNamesFamiliesAndOperatorsWithinTheirTables) {
  auto network = std::make_unique<AreaNodeTable>();
  StoreU16Field(network->area[3].AreaName, wxString("Lobby"));
  StoreU16Field(network->area[3].NetIdName[200], wxString("Gate 200"));
  network->area[3].NetFamily[200] = 22;
  PlainStore store;
  ZOdbcConnection conn;
  CLogin accounts;
  accounts.SetAccount(2, "night shift", "pw", 10, 0);
  StoreEventLookup lookup(store, conn, network.get(), accounts);
  EXPECT_EQ(lookup.GetAreaName(3), "Lobby");
  EXPECT_EQ(lookup.GetNodeName(3, 200), "Gate 200");
  EXPECT_EQ(lookup.GetNodeFamily(3, 200), 22);
  // Areas run from 0 to 15, so 16 is the first number outside the table.
  EXPECT_EQ(lookup.GetAreaName(16), "") << "only 16 areas";
  EXPECT_EQ(lookup.GetNodeFamily(200, 1), 0);
  EXPECT_EQ(lookup.GetOperatorName(2), "night shift");
  EXPECT_EQ(lookup.GetOperatorName(-1), "");

  // A missing network table is allowed: names come back empty and families as 0, like unknown
  // nodes.
  StoreEventLookup noTable(store, conn, nullptr, accounts);
  EXPECT_EQ(noTable.GetNodeName(3, 200), "");
  EXPECT_EQ(noTable.GetNodeFamily(3, 200), 0);
}

TEST(StoreEventLookupTest, DoorNamesFollowTheTextTheyAreAppendedTo) {
  test::TempDir dir;
  const std::string data = dir.File("data") + "/";
  std::filesystem::create_directories(data);
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  PlainStore store;
  store.m_bHugeDoorGroupMode = 1;
  store.InitDoorNames();
  store.SetDoorName(3, 200, wxString::FromUTF8("Main gate 大門"));
  store.SetDoorName(4, 1, "abcdefghijklmnopqrstuvwxyz");  // kept as its first 21 characters
  ZOdbcConnection conn;
  CLogin accounts;
  StoreEventLookup lookup(store, conn, nullptr, accounts);
  struct Case {
    uint8_t area;
    uint8_t door;
    const char* text;  // after "Area:"
  };
  // A door without a name and an area outside the table append nothing, so the text stays "Area:".
  const Case cases[] = {
      {3, 200, "Main gate 大門"}, {4, 1, "abcdefghijklmnopqrstu"}, {3, 199, ""}, {16, 0, ""}};
  for (const Case& c : cases) {
    // The text is not empty beforehand, so a lookup that assigned instead of appending would lose
    // "Area:" and fail.
    wxString text(L"Area:");
    lookup.AppendDoorName(c.area, c.door, text);
    EXPECT_EQ(text, L"Area:" + wxString::FromUTF8(c.text)) << int(c.area) << "/" << int(c.door);
    EXPECT_EQ(lookup.GetDoorName(c.area, c.door), wxString::FromUTF8(c.text));
  }
}

TEST(StoreEventLookupTest, UserAddressesBeyondTheCapacityOrTheUserFileReadNothing) {
  PlainStore store;
  ZOdbcConnection conn;
  CLogin accounts;
  StoreEventLookup lookup(store, conn, nullptr, accounts);
  UserRecord rec;
  // Filled with a pattern so that a refused read has to clear the record, not just leave it alone.
  std::memset(&rec, 0x5A, sizeof rec);
  // A server that reports more users than the user file holds: the file's bound counts.
  store.m_nMaxUsers = 65000;
  // One address below zero, the first one beyond the user file, the last one below the reported
  // capacity, and one above both bounds.
  for (int address : {-1, 50000, 64999, 65535}) {
    EXPECT_FALSE(lookup.ReadUserRecord(address, rec)) << address;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
    for (size_t i = 0; i < sizeof rec; ++i) ASSERT_EQ(bytes[i], 0) << address << " byte " << i;
  }
  // Now the reported capacity is the smaller bound: addresses 0 to 9 are in range and 10 is the
  // first one refused.
  store.m_nMaxUsers = 10;
  EXPECT_FALSE(lookup.ReadUserRecord(10, rec));
}

}  // namespace
}  // namespace vigil::test
