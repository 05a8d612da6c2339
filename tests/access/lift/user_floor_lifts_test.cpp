// The per-user floor editor's lifts on the stand-in: range and single downloads to every
// selected slot, read-backs from slot 1, and the slots that are skipped or refused.
#include "access/lift/user_floor_lifts.h"
#include "download_fixture.h"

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

TEST_F(UserFloorLiftsTest, SingleUserGoesToEverySlotThatKeepsHimAndReadsBackAlone) {
  UserFloorLifts lifts = Lifts({16, 22, 19});  // families 6, 12, 9
  FloorTable rights = Rights();
  ASSERT_TRUE(lifts.SingleDownload(rights, 700));
  ASSERT_EQ(1u, prompts.texts.size()) << "family 9 keeps users 0 to 629";
  EXPECT_EQ(std::string(kUserOverRange) + " (19)", prompts.texts[0]);
  // User 700 has floors 29 and 52: bit 4 of byte 3 and bit 3 of byte 6.
  EXPECT_EQ(std::vector<std::string>{"104702BC080000001000000800"}, Bodies(16, 0x47));
  EXPECT_EQ(std::vector<std::string>{"164702BC080000001000000800"}, Bodies(22, 0x47));
  EXPECT_TRUE(Bodies(19, 0x20).empty());

  const std::vector<uint8_t> sent(rights.Entry(700), rights.Entry(700) + 8);
  rights.Entry(700)[0] ^= 0xFF;
  rights.Entry(701)[0] = 0x5A;
  ASSERT_TRUE(lifts.SingleReadBack(rights, 700));
  EXPECT_EQ(sent, std::vector<uint8_t>(rights.Entry(700), rights.Entry(700) + 8));
  EXPECT_EQ(0x5A, rights.Entry(701)[0]);
}

TEST_F(UserFloorLiftsTest, ReadBackNeedsASupportedFirstLift) {
  FloorTable floors(kUserFloorTableUsers);
  uint32_t first = 0, last = 10;
  EXPECT_FALSE(Lifts({0, 15}).RangeReadBack(floors, first, last));
  EXPECT_FALSE(Lifts({31}).SingleReadBack(floors, 1));
  EXPECT_FALSE(Lifts({19}).SingleReadBack(floors, 630));
  EXPECT_EQ((std::vector<std::string>{kFirstLiftMissing, kLiftNotSupported, kFirstLiftNotSupported,
                                      kUserOverRange}),
            prompts.texts);
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
}

}  // namespace
}  // namespace vigil::test
