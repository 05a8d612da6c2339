// The reader card data command for the kinds that read a controller's own user table
// (4, 5, 6) against the stand-in: what the user download wrote reads back equal, every
// frame goes to the chosen area, and the dates a controller holds are kept.
#include <gtest/gtest.h>

#include "access/readercard/card_data_command.h"
#include "beep_recorder.h"
#include "reader_card_fixture.h"

namespace vigil::test {
namespace {

// Runs the reader card data command for kinds 4, 5 and 6 as a round trip: users are written to the
// store, downloaded to a controller, blanked in the store, read back and compared field by field
// with what was written. The blanking between the two runs matters, since without it the old
// records would satisfy the comparison even if the read stored nothing. The frames sent to a node
// are checked as well, for their number, their command and their area. The last tests cover
// requests that must fail before any frame goes out.
class CardDataCommandTest : public ReaderCardFixture {
 protected:
  // Users without their own door-group set, each with a site index that fits his site.
  void WriteTableUsers(uint32_t count) {
    // Writes users 0 to count - 1, so a test whose range ends at user 11 needs a count of 12. Odd
    // users get door group 3 and even ones 0, which gives the read-back two values to tell apart.
    for (uint32_t u = 0; u < count; ++u) {
      UserRecord rec = User(u);
      rec.doorGroup = u % 2 ? 3 : 0;
      rec.reserved4 = static_cast<uint8_t>(u % 3);
      rec.pinCode = rec.pinLow;
      WriteUser(u, rec);
    }
  }
  // Builds a new command for each call, so a download and the read after it share only what the
  // fixture holds, not state inside the command.
  bool Run(int area, uint8_t node, int kind, bool read, uint32_t first, uint32_t last, uint8_t version = 0,
           int64_t current = -1) {
    CardDataRequest request;
    request.area = area;
    request.node = node;
    request.kind = kind;
    request.read = read;
    request.version = version;
    request.first = first;
    request.last = last;
    request.current = current;
    CardDataCommand command(Context(), 50000, nullptr);
    return command.Run(request);
  }
  // A failed read is reported but does not stop the test; the comparisons that follow then run on
  // the record as it stands.
  UserRecord Stored(uint32_t u) {
    UserRecord rec{};
    EXPECT_TRUE(store.ReadUserRecord(store.m_odbc, static_cast<int>(u), rec));
    return rec;
  }
  size_t CountFrames(uint8_t node, const std::string& code) {
    size_t n = 0;
    // Frames are hex text with two characters a byte, so offset 4 is the third byte, the command,
    // after the node in the second.
    for (const std::string& f : FramesTo(node)) n += f.compare(4, 2, code) == 0;
    return n;
  }
};

// The version is passed to the read alone; siteFrames is the total of 5D frames over the download
// and the read together.
struct TableCase {
  const char* name;
  int kind;
  uint8_t node;
  uint8_t version;
  size_t siteFrames;
};

class CardDataTableKinds : public CardDataCommandTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(CardDataTableKinds, WhatTheDownloadWroteReadsBackEqual) {
  const TableCase& c = GetParam();
  WriteTableUsers(12);
  ASSERT_TRUE(Run(0, c.node, c.kind, false, 2, 11)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  BlankUsers(2, 11);
  ASSERT_TRUE(Run(0, c.node, c.kind, true, 2, 11, c.version)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_EQ(c.siteFrames, CountFrames(c.node, "5D"));
  // Users 2 to 11 make ten 1D frames, one for each user in the range.
  EXPECT_EQ(10u, CountFrames(c.node, "1D"));
  for (uint32_t u = 2; u <= 11; ++u) {
    SCOPED_TRACE("user " + std::to_string(u));
    const UserRecord got = Stored(u);
    const UserRecord want = User(u);
    EXPECT_EQ(want.pinLow, got.pinLow);
    EXPECT_EQ(want.tag0, got.tag0);
    EXPECT_EQ(want.tag1, got.tag1);
    EXPECT_EQ(want.accMode, got.accMode);
    // Compared with the rule in WriteTableUsers, which sets the door group after taking the record
    // from User(u).
    EXPECT_EQ(u % 2 ? 3 : 0, got.doorGroup);
    EXPECT_EQ(want.endYear, got.endYear);
    EXPECT_EQ(want.endMonth, got.endMonth);
    EXPECT_EQ(want.endDay, got.endDay);
    EXPECT_EQ(want.timeZone, got.timeZone);
    EXPECT_EQ(want.accLevel, got.accLevel);
  }
}

// Versions 144 and 145 sit on either side of a limit for kind 5: the first expects 50 site frames,
// the second none.
INSTANTIATE_TEST_SUITE_P(Kinds, CardDataTableKinds,
                         ::testing::Values(TableCase{"kind4_site_index", 4, 8, 0, 50},
                                           TableCase{"kind5_old_version_site_index", 5, 8, 144, 50},
                                           TableCase{"kind5_site_code", 5, 9, 145, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardDataCommandTest, Family22ReadOfAnotherAreaAddressesThatAreaAndKeepsValidDates) {
  WriteTableUsers(13);
  // User 12 ends on 31 December, so the last month and the last day of a month must both survive
  // the round trip.
  UserRecord last = User(12);
  last.endMonth = 12;
  last.endDay = 31;
  last.doorGroup = 0;
  last.pinCode = last.pinLow;
  WriteUser(12, last);
  BeepRecorder beeps;
  ASSERT_TRUE(Run(kAreaB, 7, 6, false, 10, 12)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(1500, 20)"}) << "the write's end";
  // Begin dates as the controller keeps them: 31 December 2024, 30 November 2023, and a
  // month no controller holds.
  const uint8_t dates[3][3] = {{24, 12, 31}, {23, 11, 30}, {23, 13, 1}};
  for (uint32_t u = 10; u <= 12; ++u) {
    // The year goes out as its offset from 2000, so 24 must come back as 2024.
    const uint8_t body[] = {7, 0x2B, 0, static_cast<uint8_t>(u), 0, 1, dates[u - 10][0], dates[u - 10][1],
                            dates[u - 10][2]};
    uint8_t reply[64];
    ASSERT_EQ(1, link->SendControllerCommand(kAreaB, sizeof body, body, reply, sizeof reply));
  }
  // Counted after the dates are sent, so the six frames expected below belong to the read alone.
  const size_t before = FramesTo(7).size();
  BlankUsers(10, 12);

  beeps.Clear();
  ASSERT_TRUE(Run(kAreaB, 7, 6, true, 10, 12, 0, 11)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(1500, 20)"}) << "the read took the current user";
  const std::vector<std::string> frames = FramesTo(7);
  ASSERT_EQ(before + 6, frames.size());
  // The first hex digit of a frame tells the area here: each frame of the read must carry 3, that
  // of kAreaB.
  for (size_t f = before; f < frames.size(); ++f) EXPECT_EQ('3', frames[f][0]) << frames[f];

  for (uint32_t u = 10; u <= 12; ++u) {
    SCOPED_TRACE("user " + std::to_string(u));
    const UserRecord got = Stored(u);
    const UserRecord want = u == 12 ? last : User(u);
    EXPECT_EQ(want.pinLow, got.pinLow);
    EXPECT_EQ(want.tag0, got.tag0);
    EXPECT_EQ(want.tag1, got.tag1);
    EXPECT_EQ(want.endYear, got.endYear);
    EXPECT_EQ(want.endMonth, got.endMonth);
    EXPECT_EQ(want.endDay, got.endDay);
    EXPECT_EQ(want.accLevel, got.accLevel);
  }
  EXPECT_EQ(2024, Stored(10).beginYear);
  EXPECT_EQ(12, Stored(10).beginMonth);
  EXPECT_EQ(31, Stored(10).beginDay);
  EXPECT_EQ(30, Stored(11).beginDay);
  // Month 13 is not taken over: user 12 ends with 1 January 2021, not with the 2023 that was sent.
  EXPECT_EQ(2021, Stored(12).beginYear);
  EXPECT_EQ(1, Stored(12).beginMonth);
  EXPECT_EQ(1, Stored(12).beginDay);
}

TEST_F(CardDataCommandTest, ARangeEndingBeforeItStartsSendsNothing) {
  // Each kind from 0 to 9 must refuse the range 12 to 10, and silently: neither a frame nor a
  // message.
  for (int kind = 0; kind <= 9; ++kind) EXPECT_FALSE(Run(0, 1, kind, true, 12, 10));
  EXPECT_TRUE(FramesTo(1).empty());
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(CardDataCommandTest, Kind6ReadOfANodeThatIsNotPolledIsRefusedWithAMessage) {
  // Clears the poll entry of the same area and node that Run is given; the refusal comes before
  // any frame, with exactly one message.
  table->area[kAreaB].PollNode[7] = 0;
  EXPECT_FALSE(Run(kAreaB, 7, 6, true, 0, 2));
  EXPECT_TRUE(FramesTo(7).empty());
  EXPECT_EQ(1u, prompts.texts.size());
}

}  // namespace
}  // namespace vigil::test
