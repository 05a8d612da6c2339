// The decoder's frame: validity, report filters, the station, the tail, and the
// per-code details the golden day does not reach.
#include "event_test_data.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vigil::test {
namespace {

// Feeds hand-built records one at a time through CEventDecoder and checks the rows, cells,
// counters and document state it leaves behind. The decoder is constructed once per test over the
// fixture's record, row table, lookup, settings and document, so a test changes those objects in
// place and then decodes. Decode builds the record, runs the payload copy and reports whether the
// row count moved; Cell and Last read the result back as UTF-8. Rows and counters pile up within a
// test, which is why checks mostly look at the last row.
class Decoder : public InstallationTest {
 protected:
  // Decodes one record as the report engine does, after the payload copy every read
  // makes; true when it added a row.
  bool Decode(const RecordBuilder& b, uint64_t recIndex = 0) {
    // The decoder is not passed a record on each call, so the new bytes have to go into the member
    // it was constructed with.
    record = b.Build();
    CopyEventPayload(record);
    const uint64_t before = decoder.m_nRowCount;
    decoder.DecodeEvent(decoder.m_nRowCount, recIndex, false);
    // The table and both counters must agree after each call. A test that deletes rows behind the
    // decoder's back breaks this and cannot use this helper.
    EXPECT_EQ(rows.Count(), decoder.m_nRowCount);
    EXPECT_EQ(decoder.m_nRunningCount, decoder.m_nRowCount);
    return decoder.m_nRowCount != before;
  }
  std::string Cell(size_t row, int column) const { return rows.Text(row, column).utf8_string(); }
  // Needs at least one row: with an empty table, Count() - 1 would become a huge row index.
  std::string Last(int column) const { return Cell(rows.Count() - 1, column); }

  EventRecord record{};
  EventRowTable rows;
  // Members are initialised in the order they are declared, so the record and the row table stand
  // before the decoder that is built from them.
  CEventDecoder decoder{record, rows, lookup, settings, doc};
};

TEST_F(Decoder, ARecordWithATimeOutOfRangeGivesNoRow) {
  const struct {
    const char* name;
    size_t offset;
    uint8_t value;
  } cases[] = {{"month_0", 8, 0},  {"month_13", 8, 13},   {"day_0", 7, 0},
               {"day_32", 7, 32},  {"hour_24", 5, 24},    {"minute_60", 4, 60},
               {"second_60", 3, 60}};
  // Each case overwrites one byte of an otherwise valid time with the first value past its range
  // or, for month and day, also with 0, so a missing row can only come from that field.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Decode(RecordBuilder().Code(11).User(12).Byte(c.offset, c.value)));
  }
  // The highest valid hour, minute and second still give a row, which fixes the limits as
  // inclusive.
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).User(12).Time(23, 59, 59)));
}

TEST_F(Decoder, HiddenCodesGiveNoRowAndTheirNeighboursDo) {
  for (int code : {25, 42, 45, 57, 78, 79, 81, 87, 91, 99, 117, 200, 249, 252, 255})
    EXPECT_FALSE(Decode(RecordBuilder().Code(static_cast<uint8_t>(code)))) << code;
  // These codes border the hidden ones: 77 and 80 enclose 78 and 79, while 250 and 251 lie between
  // 249 and 252. A hidden range that is one too wide fails here.
  for (int code : {24, 26, 41, 43, 56, 58, 77, 80, 88, 90, 100, 116, 250, 251})
    EXPECT_TRUE(Decode(RecordBuilder().Code(static_cast<uint8_t>(code)))) << code;
  // A hidden code of a message is a message code like any other.
  EXPECT_TRUE(Decode(RecordBuilder().Message(99).Code(25)));
}

TEST_F(Decoder, StationFormsFollowPrefixReaderAndDetailFlag) {
  // The builder places these values at fixed offsets: prefix in byte 97, reader in byte 10, door
  // in byte 19. Door 3 has a name and door 4 has none. A prefix of 63 is still printed, while 64
  // counts as no prefix. Reader 241 gives the WG form without bit 7 of byte 16, and reader 240
  // suppresses it even with that bit set.
  const struct {
    const char* name;
    bool detail;
    uint8_t node, prefix, reader, byte16, door;
    const char* station;
  } cases[] = {
      {"prefix", false, 12, 5, 2, 0, 3, "Area1:05:012-02:Front"},
      {"prefix_63", false, 12, 63, 2, 0, 4, "Area1:63:012-02:"},
      {"prefix_64_is_none", false, 12, 64, 2, 0, 3, "Area1:Front"},
      {"plain", false, 12, 0, 2, 0, 3, "Area1:Front"},
      {"plain_unnamed", false, 12, 0, 2, 0, 4, "Area1:012"},
      {"wiegand_bit", false, 12, 0, 2, 0x80, 3, "Area1:WG:Front"},
      {"wiegand_bit_unnamed", false, 12, 0, 2, 0x80, 4, "Area1:WG:012"},
      {"wiegand_port_odd", false, 12, 0, 241, 0, 3, "Area1:WG:Front"},
      {"port_even", false, 12, 0, 240, 0x80, 3, "Area1:Front"},
      {"family_14", false, 7, 0, 0x23, 0, 3, "Area1:   007:3:03"},
      {"detail_family_14", true, 7, 0, 0x23, 0, 3, "Area1:007:3:03"},
      {"detail_port_odd", true, 12, 0, 241, 0, 3, "Area1:WG:012:Front"},
      {"detail_port_even", true, 12, 0, 240, 0, 3, "Area1:012:Front"},
      {"detail_wiegand_bit", true, 12, 0, 2, 0x80, 3, "Area1:WG:012-02:Front"},
      {"detail_plain", true, 12, 0, 2, 0, 3, "Area1:012-02:Front"},
      {"detail_unnamed", true, 12, 0, 2, 0, 4, "Area1:012-02:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed between records on the same decoder, so the flag has to take effect on the next
    // record and not only at construction.
    settings.nodeDetail = c.detail;
    ASSERT_TRUE(Decode(RecordBuilder().Code(16).Node(c.node).Byte(97, c.prefix)
                           .Byte(10, c.reader).Byte(16, c.byte16).Byte(19, c.door)));
    EXPECT_EQ(Last(2), c.station);
  }
  // Both flags are set explicitly because the loop leaves nodeDetail at the value of its last
  // case.
  settings.nodeDetail = false;
  settings.hugeDoorGroupMode = false;
  ASSERT_TRUE(Decode(RecordBuilder().Code(16)));
  EXPECT_EQ(Last(2), "Front") << "without huge door-group mode no area name";
}

// One filter case: a function that sets up the options, a record, and whether that record becomes
// a row. The function also gets the document because the similarity filter reads its marks from
// there and not from the options.
struct FilterCase {
  const char* name;
  std::function<void(ReportOptions&, EventDocumentState&)> options;
  RecordBuilder record;
  bool row;
};

TEST_F(Decoder, ReportOptionsDecideWhichRecordsBecomeRows) {
  // The limit runs from 09:00 to 17:00 and compares whole minutes: 17:00:59 still counts as 17:00
  // and stays, 17:01:00 is dropped.
  auto timeLimit = [](ReportOptions& o, EventDocumentState&) {
    o.TimeLimit = 1, o.HourStr = 9, o.MinStr = 0, o.HourEnd = 17, o.MinEnd = 0;
  };
  // User 12 belongs to department 3 and user 230 to department 257. The second number needs more
  // than eight bits: cut to one byte it would read as 1 and the ten-bit case would fail.
  auto dep = [](int sel) {
    return [sel](ReportOptions& o, EventDocumentState&) { o.Department = 1, o.DepSel = sel; };
  };
  // A selected door is coded as area * 256 + door, so 1 * 256 + 3 = 259 stands for door 3 of area
  // 1, the builder's default place. The same door number in area 2 must not match.
  auto doorSel = [](ReportOptions& o, EventDocumentState&) {
    o.DoorName = 1, o.DoorSel = {0, 0, 0, 1 * 256 + 3, 0, 0, 0, 0};
  };
  auto cardOnly = [](ReportOptions& o, EventDocumentState&) {
    o.CardOnly = 1, o.CardStart = 10, o.CardEnd = 20;
  };
  // Only user 12 gets a mark, so the record of user 230 is dropped.
  auto similar = [](ReportOptions& o, EventDocumentState& d) {
    o.SimilarCheck = 1, d.searchMarks[12] = 0x0002;
  };
  const FilterCase cases[] = {
      {"time_before", timeLimit, RecordBuilder().Code(11).Time(8, 59, 59), false},
      {"time_start", timeLimit, RecordBuilder().Code(11).Time(9, 0, 0), true},
      {"time_end_minute", timeLimit, RecordBuilder().Code(11).Time(17, 0, 59), true},
      {"time_after", timeLimit, RecordBuilder().Code(11).Time(17, 1, 0), false},
      {"io_hidden", [](ReportOptions& o, EventDocumentState&) { o.Msg687Not = 1; },
       RecordBuilder().Code(54), false},
      {"io_hidden_keeps_message_54", [](ReportOptions& o, EventDocumentState&) { o.Msg687Not = 1; },
       RecordBuilder().Message(54).Code(54), true},
      {"errors_drop_messages", [](ReportOptions& o, EventDocumentState&) { o.SearchErrMsg = 1; },
       RecordBuilder().Message(6), false},
      {"errors_keep_3", [](ReportOptions& o, EventDocumentState&) { o.SearchErrMsg = 1; },
       RecordBuilder().Code(3), true},
      {"errors_drop_12", [](ReportOptions& o, EventDocumentState&) { o.SearchErrMsg = 1; },
       RecordBuilder().Code(12), false},
      {"values_keep_76", [](ReportOptions& o, EventDocumentState&) { o.MsgValueOnly = 1; },
       RecordBuilder().Code(76), true},
      {"values_drop_11", [](ReportOptions& o, EventDocumentState&) { o.MsgValueOnly = 1; },
       RecordBuilder().Code(11), false},
      {"department_match", dep(3), RecordBuilder().Code(11).User(12), true},
      {"department_other", dep(3), RecordBuilder().Code(11).User(230), false},
      {"department_ten_bits", dep(257), RecordBuilder().Code(11).User(230), true},
      {"department_drops_messages", dep(3), RecordBuilder().Message(6), false},
      {"department_above_capacity", dep(0), RecordBuilder().Code(11).User(501), false},
      {"door_match", doorSel, RecordBuilder().Code(11), true},
      {"door_other", doorSel, RecordBuilder().Code(11).Byte(19, 4), false},
      {"door_other_area", doorSel, RecordBuilder().Code(11).Byte(92, 2), false},
      {"door_code_20", doorSel, RecordBuilder().Code(20), false},
      {"door_code_250", doorSel, RecordBuilder().Code(250), true},
      {"card_inside", cardOnly, RecordBuilder().Code(11).User(12), true},
      {"card_outside", cardOnly, RecordBuilder().Code(11).User(230), false},
      {"card_code_without_user", cardOnly, RecordBuilder().Code(16).User(12), false},
      {"similar_marked", similar, RecordBuilder().Code(11).User(12), true},
      {"similar_unmarked", similar, RecordBuilder().Code(11).User(230), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The options of one case must not leak into the next. The fresh document has lost its
    // installation data too, so it is filled again, and only then are the case's options applied.
    doc = EventDocumentState{};
    FillInstallation(lookup, doc);
    c.options(doc.options, doc);
    EXPECT_EQ(Decode(c.record), c.row);
  }
}

TEST_F(Decoder, DoorGroupsFollowTheirLinksAndStopOnALoop) {
  // Door bits are laid out as 32 bytes per area with one bit per door: door 9 of area 1 is byte 1
  // * 32 + 1 = 33, bit 1. A door of -1 leaves the group without doors.
  auto group = [](uint8_t link, int area, int door) {
    AreaDoorGroupRecord rec{};
    rec.linkHoliday = link;
    if (door >= 0) rec.doorBits[area * 32 + door / 8] |= static_cast<uint8_t>(1 << (door % 8));
    return rec;
  };
  lookup.doorGroups[1] = group(2, 1, 9);
  lookup.doorGroups[2] = group(0, 1, 4);
  // Groups 3 and 4 link to each other and hold no door, so a search that did not notice the loop
  // would never end.
  lookup.doorGroups[3] = group(4, 1, -1);
  lookup.doorGroups[4] = group(3, 1, -1);
  doc.options.ChkDoorGroup = 1;
  // Both selections name the same group, so neither can bring in a door from elsewhere.
  doc.options.DoorGroupSel = doc.options.DoorGroupSel2 = 1;
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).Byte(19, 9)));
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).Byte(19, 4))) << "through the link to group 2";
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).Byte(19, 5)));
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).Byte(19, 9).Byte(92, 2))) << "another area";
  doc.options.DoorGroupSel = doc.options.DoorGroupSel2 = 3;
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).Byte(19, 4))) << "groups 3 and 4 link in a loop";
  // The first selection still points at the looping group 3; the row shows that a match in either
  // selection is enough and that the loop does not end the search early.
  doc.options.DoorGroupSel2 = 2;
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).Byte(19, 4))) << "the second group";
}

// Bit 7 of a group's link byte is its holiday flag: the chain follows bits 0-6 only, so
// a holiday group without a link ends the chain and a holiday group's link is followed.
// A link of 0 ends the chain: group 0's own door is never taken through it.
TEST_F(Decoder, DoorGroupChainsFollowTheLinkWithoutTheHolidayBit) {
  const struct {
    const char* name;
    uint8_t link;  // byte 0 of group 1, which holds door 9 only
    uint8_t door;
    bool row;
  } cases[] = {
      {"no_link", 0x00, 7, false},
      {"no_link_not_group_0", 0x00, 3, false},
      {"holiday_without_link", 0x80, 7, false},      // not group 128's door 7
      {"holiday_without_link_not_group_0", 0x80, 3, false},
      {"holiday_without_link_own_door", 0x80, 9, true},
      {"link_2", 0x02, 4, true},
      {"holiday_link_2", 0x82, 4, true},
      {"holiday_link_2_other_door", 0x82, 7, false},
      {"link_126", 0xFE, 6, true},                   // no end besides 0
      {"holiday_link_127", 0xFF, 5, true},
  };
  // The offset of 32 puts the door in area 1, where the records below are: door 9 sets bit 1 of
  // byte 33.
  auto group = [](uint8_t link, int door) {
    AreaDoorGroupRecord rec{};
    rec.linkHoliday = link;
    rec.doorBits[32 + door / 8] |= static_cast<uint8_t>(1 << (door % 8));
    return rec;
  };
  // The possible targets carry different doors, so a wrongly read link shows in the result. Link
  // 0x82 without bit 7 is group 2 with door 4; taken whole it would be group 130 with door 7. In
  // the same way 0xFF leads to group 127 and door 5.
  lookup.doorGroups[0] = group(0, 3);
  lookup.doorGroups[2] = group(0, 4);
  lookup.doorGroups[126] = group(0, 6);
  lookup.doorGroups[127] = group(0, 5);
  lookup.doorGroups[128] = group(0, 7);
  lookup.doorGroups[130] = group(0, 7);
  doc.options.ChkDoorGroup = 1;
  doc.options.DoorGroupSel = doc.options.DoorGroupSel2 = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only group 1 changes between cases; the groups it may link to keep the doors set above.
    lookup.doorGroups[1] = group(c.link, 9);
    EXPECT_EQ(Decode(RecordBuilder().Code(11).Byte(19, c.door)), c.row);
  }
}

TEST_F(Decoder, AbnormalRulesKeepOnlyTheChosenEvents) {
  const struct {
    const char* name;
    // A pointer to member lets the table name the one option that the loop switches on.
    int ReportOptions::*rule;
    RecordBuilder record;
    bool row;
  } cases[] = {
      {"invalid_card", &ReportOptions::EventChkInvalidCard, RecordBuilder().Code(3), true},
      {"invalid_card_not_6", &ReportOptions::EventChkInvalidCard, RecordBuilder().Code(6), false},
      {"expiry", &ReportOptions::EventChkExpiry, RecordBuilder().Code(6), true},
      {"open_too_long", &ReportOptions::EventChkOpenTooLong, RecordBuilder().Code(17), true},
      {"open_too_long_not_forced", &ReportOptions::EventChkOpenTooLong,
       RecordBuilder().Code(17).Byte(14, 0x80), false},
      {"forced", &ReportOptions::EventChkForceOpen, RecordBuilder().Code(17).Byte(14, 0x80), true},
      {"off_line_31", &ReportOptions::EventChkOffLine, RecordBuilder().Code(31), true},
      {"off_line_message_22", &ReportOptions::EventChkOffLine, RecordBuilder().Message(22), true},
      {"off_line_message_7", &ReportOptions::EventChkOffLine, RecordBuilder().Message(7), false},
      {"fingerprint_113", &ReportOptions::EventChkFpError, RecordBuilder().Code(113), true},
      {"fingerprint_not_3", &ReportOptions::EventChkFpError, RecordBuilder().Code(3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from empty options leaves exactly one rule active, so a row cannot come from the
    // rule of an earlier case. Code 17 shows the need: bit 7 of byte 14 decides whether it counts
    // as forced or as open too long, and each rule must refuse the other kind.
    doc.options = ReportOptions{};
    doc.options.InvalidMsgOnly = 1;
    doc.options.*c.rule = 1;
    EXPECT_EQ(Decode(c.record), c.row);
  }
}

TEST_F(Decoder, TheIntervalRuleFlagsALateSecondPassage) {
  ReportOptions& o = doc.options;
  o.InvalidMsgOnly = 1;
  o.EventChkInterval = 1;
  o.EventInterval = 30;
  o.EventIntervalPrompt = "late!";
  o.EventZoneStr[0] = 720;  // window 12:06 to 13:00
  o.EventZoneEnd[0] = 780;
  // The reader number sets the role of a passage: even reader 2 records the entry, odd reader 3 is
  // checked against it. The calls below build on each other, since the stored entry lasts from one
  // record to the next.
  auto at = [](int hour, int minute, uint8_t reader, uint16_t user) {
    return RecordBuilder().Code(11).User(user).Byte(10, reader).Time(hour, minute, 0);
  };
  EXPECT_FALSE(Decode(at(8, 0, 2, 12))) << "an even reader stores the entry";
  // Entries are kept as minutes since midnight: 8 * 60 = 480.
  EXPECT_EQ(doc.lastEntry[12], 480);
  EXPECT_FALSE(Decode(at(8, 30, 3, 12))) << "within the interval";
  // 08:31 is 31 minutes after the entry, one more than the allowed 30; exactly 30 minutes was
  // still accepted above.
  ASSERT_TRUE(Decode(at(8, 31, 3, 12)));
  // The detail cell starts with the stored entry time and the prompt, ahead of the card number.
  EXPECT_EQ(Last(9), "(08:00)late! 00000:00000");
  EXPECT_FALSE(Decode(at(8, 40, 3, 230))) << "no entry of that user";
  EXPECT_FALSE(Decode(at(12, 0, 2, 12)));
  // 12:40 is 40 minutes after the new entry at 12:00 and would be late, but the window ending at
  // minute 780 suppresses it. 13:01 is minute 781, just past the window, and is flagged.
  EXPECT_FALSE(Decode(at(12, 40, 3, 12))) << "inside window 1";
  EXPECT_TRUE(Decode(at(13, 1, 3, 12)));
  EXPECT_FALSE(Decode(at(7, 59, 3, 12))) << "before the monitored period";
}

TEST_F(Decoder, UserTablesAreIndexedWithinTheirOwnSize) {
  // A document that keeps its per-user words for fewer addresses than a record can name.
  doc.lastEntry.assign(100, kNoLastEntry);
  // All marks are set, so only the length of the table can keep user 300 out below.
  doc.searchMarks.assign(100, 0xFFFF);
  doc.options.InvalidMsgOnly = 1;
  doc.options.EventChkInterval = 1;
  // The even reader would store an entry and the odd one would look it up. With 100 slots the
  // index 300 must do neither, and the table must not grow to fit it.
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).User(300).Byte(10, 2).Time(9, 0, 0)));
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).User(300).Byte(10, 3).Time(10, 0, 0)));
  EXPECT_EQ(doc.lastEntry.size(), 100u);
  // The fresh options also switch InvalidMsgOnly off, which would otherwise still filter the next
  // two records.
  doc.options = ReportOptions{};
  doc.options.SimilarCheck = 1;
  // User 99 sits in the last of the 100 slots.
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).User(99)));
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).User(300)));
}

TEST_F(Decoder, TimeSortMovesARowToItsPlace) {
  doc.options.TimeSort = 1;
  // Numbers are given in order of decoding and travel with the row: second 1 comes fourth, so it
  // keeps 0004 while moving to the top.
  for (int second : {5, 9, 7, 1}) ASSERT_TRUE(Decode(RecordBuilder().Code(16).Time(8, 0, second)));
  std::vector<std::string> times, numbers;
  for (size_t r = 0; r < rows.Count(); ++r) {
    times.push_back(Cell(r, 1));
    numbers.push_back(Cell(r, 0));
  }
  EXPECT_EQ(times, (std::vector<std::string>{"08:00:01", "08:00:05", "08:00:07", "08:00:09"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"0004", "0001", "0003", "0002"}));
  rows.Clear();
  // The counters have to be reset together with the table: Decode passes m_nRowCount as the row
  // position and checks both counters against the table.
  decoder.m_nRowCount = decoder.m_nRunningCount = 0;
  ASSERT_TRUE(Decode(RecordBuilder().Code(16).Time(9, 0, 0)));
  ASSERT_TRUE(Decode(RecordBuilder().Code(16).Time(8, 0, 0)));
  EXPECT_EQ(Cell(0, 1), "08:00:00") << "a second row earlier than the first swaps with it";
}

TEST_F(Decoder, RowsAfterOneTakenOutOfAUserSortedListStayInOrder) {
  doc.options.CardOnly = 1, doc.options.CardSort = 1, doc.options.CardStart = 0, doc.options.CardEnd = 100;
  // Decodes without the fixture's count checks, because after DeleteRow the table holds one row
  // fewer than the decoder has counted.
  const auto decode = [this](int user) {
    record = RecordBuilder().Code(11).User(uint16_t(user)).Build();
    CopyEventPayload(record);
    decoder.DecodeEvent(decoder.m_nRowCount, 0, false);
  };
  for (int user : {12, 3, 7}) decode(user);
  ASSERT_EQ(rows.Count(), 3u);
  // The view takes the middle row out of its list; the decoder's count keeps it, so
  // the numbers of later rows stay unique.
  ASSERT_TRUE(rows.DeleteRow(1));
  // With 3 and 12 left, these belong in the middle, at the end and at the front, giving 1, 3, 5,
  // 12, 20. A position taken from the decoder's higher count would miss by one.
  for (int user : {5, 20, 1}) decode(user);
  ASSERT_EQ(rows.Count(), 5u);
  std::vector<std::string> users, numbers;
  for (size_t r = 0; r < rows.Count(); ++r) {
    users.push_back(Cell(r, 3));
    numbers.push_back(Cell(r, 0));
  }
  // The cells are compared as text, which agrees with numeric order only while the user numbers
  // have equal width.
  EXPECT_TRUE(std::is_sorted(users.begin(), users.end())) << testing::PrintToString(users);
  // Sorting brings equal numbers side by side, so adjacent_find reaching the end means that no
  // number occurs twice.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << testing::PrintToString(numbers);
}

TEST_F(Decoder, IoOnlyKeepsPointRowsInTheChosenRanges) {
  doc.options.Msg687Only = 1;
  // With no range switched on, a point of any number passes; 300 would fall outside the range set
  // next.
  EXPECT_TRUE(Decode(RecordBuilder().Code(54).User(300)));
  EXPECT_FALSE(Decode(RecordBuilder().Code(11).User(12)));
  // The range is inclusive at its upper end: point 10 stays and point 11 goes. For code 54 the
  // builder's User value is the point number.
  doc.options.ChkDIRange[1] = 1;
  doc.options.DIRangeStr[1] = 1;
  doc.options.DIRangeEnd[1] = 10;
  EXPECT_TRUE(Decode(RecordBuilder().Code(54).User(10)));
  EXPECT_FALSE(Decode(RecordBuilder().Code(54).User(11)));
  doc.viewType = 4;
  EXPECT_TRUE(Decode(RecordBuilder().Code(11).User(12))) << "a multi-day view keeps every row";
}

// Each case sets just the bytes its cell is read from. For value_refill, 0x3039 is 12345 and
// prints as 123.45, and 0xFA is 250 and prints as +2.50. For value_launcher_card, 1 * 65536 + 2
// gives 65538. For access_temperature, 0x0E42 is 3650, printed as 36.5, and 0xF1BD is its bitwise
// complement. The analogue value is 2.5 times the factor 4 in bytes 38 and 39, hence 10.00.
TEST_F(Decoder, DetailsByCode) {
  struct DetailCase {
    const char* name;
    RecordBuilder record;
    int column;
    const char* text;
  };
  // A text that runs, without a zero, into the record's last bytes (area 1, the marks,
  // node 5, prefix, type 1, controller type): it ends with the record.
  std::vector<uint8_t> longText(52, 'A');
  // The long record text follows the bytes from 40 on: 16 times A up to byte 55, then the ten B
  // that the payload copy brings from bytes 21-30 to 56-65, then 26 times A up to byte 91. After
  // that come area 1, three A, node 5, one A, type 1 and a last A in byte 99.
  const DetailCase cases[] = {
      {"message_14", RecordBuilder().Message(14), 8, "(L14)687E LAN TOKEN LOSS"},
      {"message_15", RecordBuilder().Message(15), 8, "(L15)687E LAN LOSS NID"},
      {"message_20_server", RecordBuilder().Message(20).Node(1), 8, "(L20)用戶登入    Server"},
      {"message_21_logout", RecordBuilder().Message(21).Node(1).Byte(11, 0xAA), 4, "manager"},
      {"remote_control", RecordBuilder().Code(58).User(12).Byte(18, 0x0C), 9,
       "遙控器EOF00012:00000"},
      {"no_mask", RecordBuilder().Code(59).User(12).Bytes(27, {0xFA, 0xFA, 0xAF, 0xAF}), 8,
       "(M59)禁止通行No Mask"},
      {"value_plain", RecordBuilder().Code(76).User(12).Byte(10, 254)
           .Bytes(23, {0, 0, 0, 7, 0, 0, 0, 9}), 9, "00007 (00009)"},
      {"value_refill", RecordBuilder().Code(76).User(12).Byte(10, 254).Byte(16, 100)
           .Bytes(23, {0, 0, 0x30, 0x39, 0, 0, 0, 0xFA}), 9, "123.45 (+2.50)"},
      {"value_launcher_card", RecordBuilder().Code(70).User(0xFFFD).Byte(10, 254)
           .Be16(14, 77).Be16(17, 1).Be16(21, 2), 4, "(卡號)65538"},
      {"value_launcher_site", RecordBuilder().Code(70).User(0xFFFD).Byte(10, 254)
           .Be16(14, 77), 7, "(區碼)77"},
      {"balance", RecordBuilder().Code(76).User(12).Be16(21, 3).Be16(23, 4).Be16(25, 5), 9,
       "00000:00003, BAL:00005(00004)"},
      {"io_state_from_profile", RecordBuilder().Code(54).Byte(11, 0).Byte(12, 10).Byte(13, 4), 9,
       "Lamp on"},
      {"io_break_without_name", RecordBuilder().Code(54).Byte(12, 10).Byte(13, 2), 9, "Break"},
      {"io_state_above_5", RecordBuilder().Code(54).Byte(12, 10).Byte(13, 7), 8,
       "(M54):輸入點開路(O)"},
      {"io_break_field_3", RecordBuilder().Code(54).Node(9).Byte(11, 0xA1).Byte(12, 5)
           .Byte(13, 5), 9, "Tripped"},
      {"aba_number", RecordBuilder().Code(11).User(12).Be16(17, 1).Be16(21, 2), 9,
       "In   (     65538)"},
      {"family_22_low_bits", RecordBuilder().Code(11).Node(8).User(12).Be16(17, 1).Be16(21, 2)
           .Be16(23, 0xFFFF).Be16(25, 0xFFFF), 9, "In   (00001:00002)"},
      {"access_temperature", RecordBuilder().Code(11).User(12).Bytes(27, {0x0E, 0x42, 0xF1, 0xBD}),
       9, "00000:00000(36.5 C)"},
      {"access_temperature_out_of_range", RecordBuilder().Code(11).User(12)
           .Bytes(27, {0x0E, 0x10, 0xF1, 0xEF}), 9, "00000:00000"},
      {"code_3_from_day_file", RecordBuilder().Code(3).Be16(17, 1).Be16(21, 2), 9, "00001:00000"},
      {"record_text_to_the_end", RecordBuilder().Code(251).Byte(10, 4).Bytes(40, longText)
           .Bytes(21, std::vector<uint8_t>(10, 'B')).Bytes(93, {'A', 'A', 'A'}).Byte(97, 'A')
           .Byte(99, 'A'), 8,
       "(M251.04)AAAAAAAAAAAAAAAABBBBBBBBBBAAAAAAAAAAAAAAAAAAAAAAAAAA\x01" "AAA\x05" "A\x01" "A"},
      {"department_beyond_table", RecordBuilder().Code(11).User(40), 5, ""},
      {"mailbox_state_above_3", RecordBuilder().Code(90).Byte(14, 9), 8, "(M90)信箱事件--"},
      {"cloud_attendance", RecordBuilder().Code(114).User(12).Byte(13, 2), 8,
       "(M114)雲端考勤下班"},
      {"cloud_attendance_unknown", RecordBuilder().Code(114).User(12).Byte(13, 9), 8, "(M114)"},
      {"analogue_value", RecordBuilder().Message(54).Byte(11, 2).Byte(13, 0).Be16(38, 4)
           .Bytes(16, {0, 0, 0x20, 0x40}) /* 2.5f */, 8, "回復正常10.00   "},
  };
  // User 40 is given department 600, for which the installation has no name, so the department
  // cell must come out empty.
  lookup.AddUser(40, "Carol", "E040", 600, 0);
  // The key is made of area 1, node 5 and point 10, the point being byte 12 of the record.
  AppProfile().WriteProfileString("DO-ON", "01-005-0010", "Lamp on");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is captured by value because the settings keep the function after this iteration
    // has ended.
    settings.abaNum = [aba = std::string(c.name) == "aba_number"] { return aba; };
    const bool in = std::string(c.name) == "aba_number" || std::string(c.name) == "family_22_low_bits";
    RecordBuilder b = c.record;
    // The top two bits of byte 15 produce the "In" in front of these two card numbers; the other
    // cases expect their text without it.
    if (in) b.Byte(15, 0xC0);
    ASSERT_TRUE(Decode(b));
    EXPECT_EQ(Last(c.column), c.text);
  }
}

// Message 54 of a digital input in each state 0 to 15 and code 58 with each remote
// operation 0 to 15 name the state or the operation, in the built-in table and in the
// language library: each text of its own, none empty. States without a text of their
// own are named by their number.
TEST_F(Decoder, PointStatesAndRemoteOperationsHaveTextsInBothLanguages) {
  settings.tagUidNormal = false;  // code 58's details are then its operation alone
  // The unknown texts carry the state number in brackets, and the analogue one has the value
  // appended even though its state is not known.
  struct Language {
    const char* name;
    bool library;
    const char* unknownInput17;
    const char* unknownOutput200;
    const char* unknownAnalogue5;
  };
  // The built-in table has to come first: once the library is loaded it stays active until the
  // guard below frees it, and the second pass compares against texts kept from the first.
  const Language languages[] = {
      {"built_in", false, "未定義的狀態(17)", "未定義的狀態(200)", "未定義的狀態(5)0.00    "},
      {"langpack", true, "未定义的状态(17)", "未定义的状态(200)", "未定义的状态(5)0.00    "}};
  std::vector<std::string> builtInTexts;
  // A failed ASSERT returns from the test at once. The destructor frees the library on that path
  // too, so later tests in the process do not run with its texts.
  struct FreeLibraryAtEnd {
    ~FreeLibraryAtEnd() { FreeLanguageLibrary(); }
  } freeLibraryAtEnd;
  for (const Language& language : languages) {
    SCOPED_TRACE(language.name);
    if (language.library) {
      ASSERT_TRUE(LoadLanguageLibrary(RequireEnv("LANGPACK")));
    }
    std::vector<std::string> inputs, operations;
    for (int n = 0; n < 16; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(Decode(RecordBuilder().Message(54).Byte(11, 0).Byte(13, uint8_t(n))));
      inputs.push_back(Last(8));
      // The upper four bits are all set, so the operation has to be read from the lower four
      // alone: n = 12 is sent as 0xFC and must read as operation 12.
      ASSERT_TRUE(Decode(RecordBuilder().Code(58).User(12).Byte(18, uint8_t(0xF0 | n))));
      operations.push_back(Last(9));
      EXPECT_FALSE(inputs.back().empty());
      EXPECT_FALSE(operations.back().empty());
    }
    for (const auto* texts : {&inputs, &operations}) {
      // The copy is sorted so that equal texts become neighbours; the lists themselves stay in
      // state order, which inputs[1] below relies on.
      std::vector<std::string> sorted = *texts;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
          << "two states read alike";
    }
    // Byte 11 selects the kind of point: 0 is a digital input, 1 an output and 2 an analogue
    // point. The state numbers 17, 200 and 5 have no text of their own for their kind.
    ASSERT_TRUE(Decode(RecordBuilder().Message(54).Byte(11, 0).Byte(13, 17)));
    EXPECT_EQ(Last(8), language.unknownInput17);
    ASSERT_TRUE(Decode(RecordBuilder().Message(54).Byte(11, 1).Byte(13, 200)));
    EXPECT_EQ(Last(8), language.unknownOutput200);
    ASSERT_TRUE(Decode(RecordBuilder().Message(54).Byte(11, 2).Byte(13, 5)));
    EXPECT_EQ(Last(8), language.unknownAnalogue5);
    if (!language.library) {
      builtInTexts = inputs;
    } else {
      // Guards against a pass in which the library loads but the built-in words are still used.
      EXPECT_NE(inputs[1], builtInTexts[1]) << "the library's own words";
    }
  }
}

TEST_F(Decoder, TextsInTheRecordStopAtItsEnd) {
  // A point name without a terminator runs through the record's last bytes: node 1 and
  // prefix 0x30 make U+3001, type 0 and controller type 0x4E make U+4E00; there it ends.
  // Bytes 56-65 hold the reader's copy of bytes 21-30, one byte out of step: five U+7800.
  RecordBuilder b;
  b.Message(54).Node(1).Byte(11, 0).Byte(13, 0);
  // Each x takes two bytes, so bytes 20-55 give 18 of them and bytes 66-95 give 15. The copied
  // part between them starts on the zero half of a character, so the byte pairs read 00 78, which
  // is U+7800.
  for (size_t i = 20; i < 96; i += 2) b.Wide(i, u"x");
  b.Byte(97, 0x30).Byte(99, 0x4E);
  ASSERT_TRUE(Decode(b));
  EXPECT_EQ(Last(4), std::string(18, 'x') + "砀砀砀砀砀" + std::string(15, 'x') + "、一");
}

// A door command's record holds nine characters of the operator's name: the door's
// numbers follow and a longer name ends there, in every area.
TEST_F(Decoder, ADoorCommandsOperatorNameEndsWhereItsDoorNumbersBegin) {
  // Area 0 followed by a zero byte would end the name by itself; areas 1 and 15 make a nonzero
  // character there, so the name ends only if its length is limited to nine.
  for (uint8_t area : {0, 1, 15}) {
    SCOPED_TRACE(int(area));
    RecordBuilder b;
    // Nine characters fill bytes 12-29. The tenth letter lands in bytes 30 and 31, and the door
    // numbers must be written after the name to replace it.
    b.Message(24).Node(1).Byte(11, 0xAA).Wide(12, u"ketterwald").Bytes(30, {area, 0, 5, 3});
    ASSERT_TRUE(Decode(b));
    EXPECT_EQ(Last(4), "ketterwal");
    EXPECT_EQ(Last(9), wxString::Format("%03d-000-005-003", int(area)).utf8_string());
    ASSERT_TRUE(Decode(RecordBuilder().Message(25).Node(1).Wide(12, u"plume").Bytes(30, {area, 0, 5, 3})));
    EXPECT_EQ(Last(4), "plume");
  }
}

TEST_F(Decoder, AnOutputSwitchedOffWritesItsWordBack) {
  ASSERT_TRUE(Decode(RecordBuilder().Code(54).Byte(12, 10).Byte(13, 3)));
  EXPECT_EQ(Last(9), "DO Off");
  EXPECT_EQ(AppProfile().GetProfileString("DO-OFF", "01-005-0010"), "DO Off");
  // A word changed in the profile takes the place of the fixed one in later rows and is not
  // overwritten.
  AppProfile().WriteProfileString("DO-OFF", "01-005-0010", "Pump stopped");
  ASSERT_TRUE(Decode(RecordBuilder().Code(54).Byte(12, 10).Byte(13, 3)));
  EXPECT_EQ(Last(9), "Pump stopped");
}

// Every profile write saves the whole file: the off word is written only where the
// stored value differs from it.
TEST_F(Decoder, AnOutputSwitchedOffWritesItsWordOnlyWhereItIsNotStored) {
  // Each case has its own point number, so the entry written by one cannot be found by the next.
  const struct {
    const char* name;
    uint8_t point;
    const char* stored;  // null: no entry
    uint64_t writes;
    const char* word;
  } cases[] = {{"no_entry", 20, nullptr, 1, "DO Off"},
               {"empty_entry", 21, "", 1, "DO Off"},
               {"fixed_word_stored", 22, "DO Off", 0, "DO Off"},
               {"own_word_stored", 23, "Pump stopped", 0, "Pump stopped"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Point 20 gives the key 01-005-0020, matching the builder's default area and node.
    const wxString key = wxString::Format("01-005-%04d", int(c.point));
    // An empty string is not a null pointer, so the second case does store an entry, and that
    // entry is still replaced by the fixed word.
    if (c.stored) AppProfile().WriteProfileString("DO-OFF", key, c.stored);
    // Read after the preparing write above, so the difference counts only the writes the decoder
    // makes.
    const uint64_t before = ProfileChangeCount();
    ASSERT_TRUE(Decode(RecordBuilder().Code(54).Byte(12, c.point).Byte(13, 3)));
    EXPECT_EQ(ProfileChangeCount() - before, c.writes);
    EXPECT_EQ(Last(9), c.word);
    EXPECT_EQ(AppProfile().GetProfileString("DO-OFF", key), c.word);
    // The next row of the point finds its word stored.
    ASSERT_TRUE(Decode(RecordBuilder().Code(54).Byte(12, c.point).Byte(13, 3)));
    // The count is still measured from before the first row, so an unchanged total means the
    // second row wrote nothing.
    EXPECT_EQ(ProfileChangeCount() - before, c.writes);
  }
}

TEST_F(Decoder, AccessDetailsWithDutyKeysAndWithoutCardNumbers) {
  // With duty type 1 the key in byte 13 adds a duty word between the direction and the card
  // number. Byte 15 gives the direction: 0x80 reads as Out and 0xC1 further down as In.
  settings.serverDutyType = [] { return 1; };
  ASSERT_TRUE(Decode(RecordBuilder().Code(11).User(12).Byte(13, 0x40).Byte(15, 0x80)
                         .Byte(16, 0x80).Be16(17, 1)));
  EXPECT_EQ(Last(9), "Out* C:加班上(00001:00000)");
  ASSERT_TRUE(Decode(RecordBuilder().Code(11).User(12).Byte(13, 0x40).Byte(15, 0x01)));
  EXPECT_EQ(Last(9), "00000:00000") << "bit 0 of byte 15 suppresses the duty key";
  // From here on the card number is left out of the details, so the brackets after the direction
  // stay empty.
  settings.tagUidNormal = false;
  ASSERT_TRUE(Decode(RecordBuilder().Code(11).User(12).Byte(15, 0xC1)));
  EXPECT_EQ(Last(9), "In   ()");
  // With bytes 14 and 16 both at 0xFF, the number in bytes 17 and 18 is printed alone as five
  // digits, without a colon or brackets.
  ASSERT_TRUE(Decode(RecordBuilder().Code(11).User(12).Byte(15, 0x01).Byte(14, 0xFF)
                         .Byte(16, 0xFF).Be16(17, 42)));
  EXPECT_EQ(Last(9), "00042");
}

TEST_F(Decoder, CardNumberValueAndText) {
  const struct {
    const char* name;
    RecordBuilder record;
    bool aba;
    // The whole value is checked and not only its printed half: for family_22 the words 4, 3, 1
    // and 2 come from bytes 25, 23, 17 and 21 and line up as 0x0004000300010002. The last two
    // cases differ only in bytes 94 and 95, which decide whether code 3 uses its lower word.
    uint64_t value;
    const char* text;
  } cases[] = {
      // Family 22: low = bytes 17, 18, 56, 57; high = bytes 25, 26, 23, 24; only the low
      // half is printed.
      {"family_22", RecordBuilder().Code(11).Node(8).Be16(17, 1).Be16(21, 2).Be16(23, 3)
           .Be16(25, 4), false, 0x0004000300010002ull, "00001:00002"},
      {"family_22_decimal", RecordBuilder().Code(11).Node(8).Be16(17, 1).Be16(21, 2)
           .Be16(25, 4), true, 0x0004000000010002ull, "     65538"},
      {"other_family", RecordBuilder().Code(11).Be16(17, 1).Be16(21, 2).Be16(25, 4), false,
       0x00010002u, "00001:00002"},
      {"code_3_day_file", RecordBuilder().Code(3).Be16(17, 1).Be16(21, 2), false, 0x00010000u,
       "00001:00000"},
      {"code_3_mapped_row", RecordBuilder().Code(3).Be16(17, 1).Be16(21, 2).Bytes(94, {'r', 'q'}),
       false, 0x00010002u, "00001:00002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.abaNum = [aba = c.aba] { return aba; };
    record = c.record.Build();
    // The formatter is called directly, so the payload copy has to be made here: family 22 reads
    // bytes 56 and 57, which the copy fills from bytes 21 and 22.
    CopyEventPayload(record);
    wxString text;
    EXPECT_EQ(decoder.FormatEventCardNumber(text), c.value);
    EXPECT_EQ(text.utf8_string(), c.text);
  }
}

// The record a writer makes of a fragment of `whole`: its first `kept` bytes, then the
// fragment fill up to the record boundary.
RecordBuilder CompletedFragment(const RecordBuilder& whole, size_t kept) {
  RecordBuilder damaged = whole;
  // Keeping 37 bytes replaces bytes 37 to 99. The loop works on a copy, so the caller's record
  // stays whole and can be decoded afterwards.
  for (size_t i = kept; i < sizeof(EventRecord); ++i) damaged.Byte(i, kFragmentFill);
  return damaged;
}

TEST_F(Decoder, ACompletedFragmentIsOneDamagedRow) {
  const RecordBuilder swipe = RecordBuilder().Code(11).User(12).Time(8, 0, 37);
  const struct {
    // The time needs bytes 3 to 5: six kept bytes still hold it, while with five the hour is
    // already fill. With 99 kept, only the last byte is fill, and that is enough to make the
    // record a damaged one.
    size_t kept;
    const char* time;
  } cases[] = {
      {37, "08:00:37"}, {99, "08:00:37"}, {6, "08:00:37"}, {5, "--:--:--"}, {1, "--:--:--"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    const RecordBuilder damaged = CompletedFragment(swipe, c.kept);
    ASSERT_TRUE(Decode(damaged));
    EXPECT_EQ(Last(1), c.time);
    EXPECT_EQ(Last(8), "Damaged record");
    std::string head;
    // The detail cell shows the first 16 bytes in hex, parted by blanks except between the eighth
    // and the ninth.
    for (size_t i = 0; i < 16; ++i)
      head += wxString::Format(i == 15 || i == 7 ? "%02X" : "%02X ", int(damaged.Raw()[i]))
                  .utf8_string();
    EXPECT_EQ(Last(9), head);
    for (int column : {2, 3, 4, 5, 6, 7}) EXPECT_EQ(Last(column), "") << column;
  }
  EXPECT_EQ(rows.Count(), 5u) << "one row per damaged record";
  // The whole record next to it decodes as itself.
  ASSERT_TRUE(Decode(swipe));
  // The damaged rows before it must leave nothing behind in the decoder that changes how a whole
  // record is read.
  EXPECT_NE(Last(8), "Damaged record");
  EXPECT_EQ(Last(4), "Alice");
}

TEST_F(Decoder, ADamagedRecordIsLeftOutByFiltersThatChooseEventsByContent) {
  const RecordBuilder damaged =
      CompletedFragment(RecordBuilder().Code(11).User(12).Time(10, 0, 0), 37);
  // Four kept bytes include the seconds but neither minute nor hour, so no time can be compared
  // and the time limit drops the record.
  const RecordBuilder timeless = CompletedFragment(RecordBuilder().Code(11), 4);
  auto timeLimit = [](ReportOptions& o, EventDocumentState&) {
    o.TimeLimit = 1, o.HourStr = 9, o.MinStr = 0, o.HourEnd = 17, o.MinEnd = 0;
  };
  auto lateOnly = [](ReportOptions& o, EventDocumentState&) {
    o.TimeLimit = 1, o.HourStr = 12, o.MinStr = 0, o.HourEnd = 17, o.MinEnd = 0;
  };
  // Builds a setup function that switches on a single option, named by a pointer to member.
  // Nothing else is chosen, so the damaged record is dropped by the option being on and not by a
  // selection that fails to match.
  auto set = [](int ReportOptions::*option) {
    return [option](ReportOptions& o, EventDocumentState&) { o.*option = 1; };
  };
  // Two filters let the damaged record through: a time limit that its readable time meets, and the
  // option that hides point events, which only takes rows away. The options that pick events by
  // card, door, department or kind drop it.
  const FilterCase cases[] = {
      {"none", [](ReportOptions&, EventDocumentState&) {}, damaged, true},
      {"time_inside", timeLimit, damaged, true},
      {"time_outside", lateOnly, damaged, false},
      {"time_unreadable", timeLimit, timeless, false},
      {"card", set(&ReportOptions::CardOnly), damaged, false},
      {"door", set(&ReportOptions::DoorName), damaged, false},
      {"door_group", set(&ReportOptions::ChkDoorGroup), damaged, false},
      {"department", set(&ReportOptions::Department), damaged, false},
      {"department2", set(&ReportOptions::Department2), damaged, false},
      {"similar", set(&ReportOptions::SimilarCheck), damaged, false},
      {"errors", set(&ReportOptions::SearchErrMsg), damaged, false},
      {"abnormal", set(&ReportOptions::InvalidMsgOnly), damaged, false},
      {"values", set(&ReportOptions::MsgValueOnly), damaged, false},
      {"io_only", set(&ReportOptions::Msg687Only), damaged, false},
      {"io_hidden", set(&ReportOptions::Msg687Not), damaged, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc = EventDocumentState{};
    FillInstallation(lookup, doc);
    c.options(doc.options, doc);
    EXPECT_EQ(Decode(c.record), c.row);
  }
}

TEST_F(Decoder, ARowOfEventlogEndingInTheFillIsNoDamagedRecord) {
  // The last byte alone would make this a damaged record, as the case with 99 kept bytes shows.
  // The letters in bytes 94 and 95 identify a row that came from the table, and for such a row the
  // fill value in byte 99 is ordinary data.
  ASSERT_TRUE(Decode(
      RecordBuilder().Code(11).User(12).Byte(94, 'r').Byte(95, 'q').Byte(99, kFragmentFill)));
  EXPECT_EQ(Last(4), "Alice");
  EXPECT_NE(Last(8), "Damaged record");
}

TEST_F(Decoder, ExtendedEventsMarkTheirRowsByControllerType) {
  // A plain first row moves the extended ones to rows 1 and 2, so the row number in the low part
  // of their itemData is not zero and can be told from a missing one.
  ASSERT_TRUE(Decode(RecordBuilder().Code(16)));
  ASSERT_TRUE(Decode(RecordBuilder().Code(251).Byte(10, 3)));
  EXPECT_EQ(rows.Row(1).itemData, 0x80000001u) << "base 1 plus the red mark";
  // The same event with controller type 5 carries a different mark in the high bits, above row
  // number 2.
  ASSERT_TRUE(Decode(RecordBuilder().Code(251).Byte(10, 3).Byte(99, 5)));
  EXPECT_EQ(rows.Row(2).itemData, 0x10000002u);
  // With 11 in byte 10 the value stays 0: neither a mark nor the row number 3 is stored.
  ASSERT_TRUE(Decode(RecordBuilder().Code(251).Byte(10, 11)));
  EXPECT_EQ(rows.Row(3).itemData, 0u);
}

}  // namespace
}  // namespace vigil::test
