// The per-user floor editor's lifts on the stand-in: range and single downloads to every
// selected slot, read-backs from slot 1, and the slots that are skipped or refused.
#include "access/lift/user_floor_lifts.h"
#include "download_fixture.h"

#include <map>
#include <utility>
#include <vector>

namespace vigil::test {
namespace {

FloorTable Rights() {
  FloorTable table(kUserFloorTableUsers);
  for (uint32_t u = 0; u < kUserFloorTableUsers; u += 7) {
    table.Set(u, 1 + u % 32, true);
    table.Set(u, 64 - u % 16, true);
  }
  return table;
}

class UserFloorLiftsTest : public DownloadFixture {
 protected:
  UserFloorLifts Lifts(std::initializer_list<int> slots, bool forwarded = false, uint8_t forwarder = 1) {
    setup.forwarded = forwarded;
    setup.forwarder = forwarder;
    setup.maxUsers = 20000;
    setup.capacityChoice = LiftCapacityChoice::kInstallation;
    size_t i = 0;
    for (int target : slots) setup.selection[i++] = target;
    return UserFloorLifts(*link, *table, setup);
  }
  UserFloorLiftSetup setup;
};

TEST_F(UserFloorLiftsTest, RangeDownloadSkipsEmptyAndUnsupportedSlotsAndReadsBackFromSlot1) {
  UserFloorLifts lifts = Lifts({15, 0, 31, 19});  // families 5, none, 21, 9
  const FloorTable rights = Rights();
  uint32_t first = 100, last = 700;
  ASSERT_TRUE(lifts.RangeDownload(rights, first, last));
  EXPECT_EQ(100u, first);
  EXPECT_EQ(629u, last) << "family 9 keeps 630 users";
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(kLiftNotSupported, prompts.texts[0]);
  EXPECT_TRUE(Bodies(31, 0x47).empty() && Bodies(31, 0x20).empty());
  EXPECT_EQ("0F47006440", Bodies(15, 0x47).front().substr(0, 10)) << "user 100, 16 users of 4 bytes";
  EXPECT_EQ("13201790", Bodies(19, 0x20).front().substr(0, 8)) << "0x1600 + 4 x 100";

  FloorTable back(kUserFloorTableUsers);
  first = 100, last = 700;
  ASSERT_TRUE(lifts.RangeReadBack(back, first, last));
  for (uint32_t u = 0; u < kUserFloorTableUsers; ++u) {
    const bool sent = u >= 100 && u <= 700;
    for (int f = 1; f <= kLiftFloors; ++f)
      ASSERT_EQ(sent && f <= 32 && rights.Allowed(u, f), back.Allowed(u, f)) << "user " << u << " floor " << f;
  }
}

TEST_F(UserFloorLiftsTest, ForwardedLiftsGetTheirRangeBehindTheForwarder) {
  UserFloorLifts lifts = Lifts({9, 3}, true, 32);
  const FloorTable rights = Rights();
  uint32_t first = 0, last = 100;
  ASSERT_TRUE(lifts.RangeDownload(rights, first, last));
  FloorTable back(kUserFloorTableUsers);
  ASSERT_TRUE(lifts.RangeReadBack(back, first, last));
  for (uint32_t u = 0; u <= 100; ++u)
    ASSERT_EQ(0, std::memcmp(rights.Entry(u), back.Entry(u), 4)) << "user " << u;
  // 101 users, 14 a frame behind family 22: 8 frames to each lift, then 8 read from the first.
  EXPECT_EQ(24u, Bodies(32, 0x30).size());
}

// The bar of a range download starts again for each lift, over the range as cut to that
// lift (a sixteenth or an eighth of its users), and steps once per frame the lift took.
TEST_F(UserFloorLiftsTest, TheBarStartsAgainForEachLiftOverItsOwnRange) {
  struct Case {
    const char* what;
    std::vector<int> slots;
    bool forwarded;
    LiftCapacityChoice choice;
    uint32_t first, last;
    std::vector<int> lengths;                      // per lift
    std::vector<std::pair<uint8_t, uint8_t>> sent;  // per lift: the node and command its frames are counted by
  };
  const Case cases[] = {
      {"direct families 5 and 9", {15, 0, 19}, false, LiftCapacityChoice::kInstallation, 100, 700,
       {601 / 16, (629 - 100 + 1) / 8}, {{15, 0x47}, {19, 0x20}}},
      {"forwarded, users of the installation behind family 22", {9, 3}, true, LiftCapacityChoice::kInstallation, 0,
       100, {101 / 16, 101 / 16}, {{32, 0x30}, {32, 0x30}}},
      {"forwarded, 630 users behind family 22", {9, 3}, true, LiftCapacityChoice::k630, 0, 100, {101 / 8, 101 / 8},
       {{32, 0x30}, {32, 0x30}}},
  };
  const FloorTable rights = Rights();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup = {};
    setup.forwarded = c.forwarded;
    setup.forwarder = 32;
    setup.maxUsers = 20000;
    setup.capacityChoice = c.choice;
    for (size_t i = 0; i < c.slots.size(); ++i) setup.selection[i] = c.slots[i];
    std::vector<std::pair<int, int>> bars;  // per lift: its length and its steps
    LiftRangeProgress progress;
    progress.start = [&](int length) { bars.emplace_back(length, 0); };
    progress.step = [&] { ++bars.back().second; };
    std::map<std::pair<uint8_t, uint8_t>, size_t> before;
    for (const auto& sent : c.sent) before[sent] = Bodies(sent.first, sent.second).size();
    uint32_t first = c.first, last = c.last;
    ASSERT_TRUE(UserFloorLifts(*link, *table, setup).RangeDownload(rights, first, last, progress));
    ASSERT_EQ(bars.size(), c.lengths.size());
    for (size_t lift = 0; lift < bars.size(); ++lift) {
      EXPECT_EQ(bars[lift].first, c.lengths[lift]) << "lift " << lift;
      size_t frames = Bodies(c.sent[lift].first, c.sent[lift].second).size() - before[c.sent[lift]];
      // Lifts behind one forwarder share its frames, the same number each.
      if (c.forwarded) frames /= bars.size();
      EXPECT_EQ(size_t(bars[lift].second), frames) << "lift " << lift;
    }
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

TEST_F(UserFloorLiftsTest, SingleUserGoesToEverySlotThatKeepsHimAndReadsBackAlone) {
  UserFloorLifts lifts = Lifts({16, 22, 19});  // families 6, 12, 9
  FloorTable rights = Rights();
  uint32_t first = 100, last = 9999;
  ASSERT_TRUE(lifts.SingleDownload(rights, 700, first, last));
  EXPECT_EQ(4999u, last) << "the range as the first lift (5000 users) cuts it";
  ASSERT_EQ(1u, prompts.texts.size()) << "family 9 keeps users 0 to 629 in its memory";
  EXPECT_EQ(std::string(kUserOverRange) + " (19)", prompts.texts[0]);
  // User 700 has floors 29 and 52: bit 4 of byte 3 and bit 3 of byte 6.
  EXPECT_EQ(std::vector<std::string>{"104702BC080000001000000800"}, Bodies(16, 0x47));
  EXPECT_EQ(std::vector<std::string>{"164702BC080000001000000800"}, Bodies(22, 0x47));
  EXPECT_TRUE(Bodies(19, 0x20).empty());

  const std::vector<uint8_t> sent(rights.Entry(700), rights.Entry(700) + 8);
  rights.Entry(700)[0] ^= 0xFF;
  rights.Entry(701)[0] = 0x5A;
  uint32_t user = 700;
  ASSERT_TRUE(lifts.SingleReadBack(rights, user, first, last));
  EXPECT_EQ(700u, user);
  EXPECT_EQ(sent, std::vector<uint8_t>(rights.Entry(700), rights.Entry(700) + 8));
  EXPECT_EQ(0x5A, rights.Entry(701)[0]);
}

// A later lift that keeps fewer users than the first is still sent the user when it is
// addressed by user number; only a lift written through its memory keeps out a user
// beyond its table.
TEST_F(UserFloorLiftsTest, SingleUserGoesToASmallerLiftAddressedByUserNumber) {
  UserFloorLifts lifts = Lifts({22, 15, 19});  // families 12 (15000 users), 5 (5000), 9 (630)
  const FloorTable rights = Rights();  // user 6006 has floors 23 and 58
  uint32_t first = 0, last = 99999;
  ASSERT_TRUE(lifts.SingleDownload(rights, 6006, first, last));
  EXPECT_EQ(14999u, last);
  EXPECT_EQ(std::vector<std::string>{"16471776080000400000000002"}, Bodies(22, 0x47));
  EXPECT_EQ(std::vector<std::string>{"0F4717760400004000"}, Bodies(15, 0x47));
  EXPECT_TRUE(Bodies(19, 0x20).empty());
  EXPECT_EQ(std::vector<std::string>{std::string(kUserOverRange) + " (19)"}, prompts.texts);
}

// The read of one user clears the user's whole entry before it asks, so a cancelled read
// leaves it empty; a user beyond the first lift is told and user 1 is read instead.
TEST_F(UserFloorLiftsTest, SingleReadBackClearsTheEntryFirstAndReadsUser1BeyondTheLift) {
  UserFloorLifts lifts = Lifts({19});  // family 9: 630 users of 32 floors
  FloorTable rights = Rights();
  rights.Set(1, 3, true);
  rights.Set(1, 40, true);
  uint32_t first = 0, last = 10;
  ASSERT_TRUE(lifts.RangeDownload(rights, first, last));

  FloorTable floors(kUserFloorTableUsers);
  std::fill_n(floors.Entry(3), kFloorEntryBytes, uint8_t(0xFF));
  // Status 1 answers no read.
  ASSERT_EQ("OK", sim->Control("MISBEHAVE status 1").substr(0, 2));
  uint32_t user = 3;
  EXPECT_FALSE(lifts.SingleReadBack(floors, user, first, last));
  ASSERT_EQ(1u, prompts.texts.size()) << "the Retry/Cancel box, cancelled";
  EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(floors.Entry(3), floors.Entry(3) + 8));

  std::fill_n(floors.Entry(1), kFloorEntryBytes, uint8_t(0xFF));
  user = 700;
  ASSERT_TRUE(lifts.SingleReadBack(floors, user, first, last));
  EXPECT_EQ(1u, user);
  EXPECT_EQ(kUserOverRange, prompts.texts.back());
  // Family 9 keeps the first four bytes of user 1's entry; the rest is cleared.
  std::vector<uint8_t> want(rights.Entry(1), rights.Entry(1) + 4);
  want.resize(8, 0);
  EXPECT_EQ(want, std::vector<uint8_t>(floors.Entry(1), floors.Entry(1) + 8));
  EXPECT_EQ(0x04, floors.Entry(1)[0]) << "floor 3";
  EXPECT_EQ("1312160404", Bodies(19, 0x12).back()) << "user 1 at 0x1600 + 4";
}

TEST_F(UserFloorLiftsTest, ReadBackNeedsASupportedFirstLift) {
  FloorTable floors(kUserFloorTableUsers);
  uint32_t first = 0, last = 10, user = 1;
  EXPECT_FALSE(Lifts({0, 15}).RangeReadBack(floors, first, last));
  EXPECT_FALSE(Lifts({31}).SingleReadBack(floors, user, first, last));
  EXPECT_FALSE(Lifts({0, 15}).SingleDownload(floors, 1, first, last));
  // One box per refusal: a first lift without floor function is told once.
  EXPECT_EQ((std::vector<std::string>{kFirstLiftMissing, kFirstLiftNotSupported, kFirstLiftMissing}), prompts.texts);
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
}

}  // namespace
}  // namespace vigil::test
