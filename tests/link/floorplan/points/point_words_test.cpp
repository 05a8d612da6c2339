// Where point states lie in a node's 64 words: the last point inside them and the first
// one past them, for each kind of point.
#include "link/floorplan/points/point_words.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

// Checks the arithmetic that turns a point number into a word index or a word and mask, and the
// conversions between reply flags, 2-bit values and state words. The index functions return an
// empty optional for a point outside the 64 words, so callers have to test the result before using
// it. The functions are called directly, without a network table.
TEST(PointWords, EachKindStopsAtTheNodesLastWord) {
  EXPECT_FALSE(DoorWordIndex(0));
  EXPECT_EQ(DoorWordIndex(1), 0);
  EXPECT_EQ(DoorWordIndex(64), 63);
  EXPECT_FALSE(DoorWordIndex(65));
  EXPECT_FALSE(DoorWordIndex(0xFFFFFFFFu));

  EXPECT_EQ(TwoBitWordIndex(1023), 63);
  EXPECT_FALSE(TwoBitWordIndex(1024));

  EXPECT_FALSE(MailboxWordIndex(0));
  // Mailboxes start at word 32, eight to a word: 32 + 255 / 8 = 63, and box 257 would need word
  // 64.
  EXPECT_EQ(MailboxWordIndex(256), 63);
  EXPECT_FALSE(MailboxWordIndex(257));

  ASSERT_TRUE(LiftFloorBit(768));
  EXPECT_EQ(LiftFloorBit(768)->word, 63);
  EXPECT_EQ(LiftFloorBit(768)->mask, 0x80000000u);
  EXPECT_FALSE(LiftFloorBit(769));
  EXPECT_FALSE(LiftFloorBit(10040)) << "a family-22 release point is not a floor";
  // 255 means all floors and shares the bit of floor 64; as an ordinary floor it would fall in
  // word 47.
  EXPECT_EQ(LiftFloorBit(255)->word, 41);
  EXPECT_EQ(LiftFloorBit(255)->mask, 0x80000000u);
}

TEST(PointWords, ReplyFlagsBecomeStateBits) {
  struct Case {
    uint8_t flags;
    uint32_t door, alarm;
  } cases[] = {{0x01, 0x20, 0x400000},  {0x02, 0x100, 0x800000}, {0x04, 0, 0x1000000},
               {0x08, 0x80, 0x2000000}, {0x10, 0x08, 0x40000},   {0x20, 0x10, 0x80000},
               {0x40, 0x04, 0x8000},    {0x80, 0, 0x4},          {0x11, 0x28, 0x440000}};
  // Flags add up: 0x11 is 0x01 and 0x10, giving door bits 0x20 | 0x08 = 0x28.
  for (const Case& c : cases) {
    EXPECT_EQ(DoorStateWord(c.flags), c.door) << int(c.flags);
    EXPECT_EQ(AlarmStateWord(c.flags), c.alarm) << int(c.flags);
  }
  // Point 517 has its value at bits 10 and 11. Writing 1 over 3 clears bit 11 alone.
  EXPECT_EQ(WithTwoBitValue(0xFFFFFFFFu, 517, 1), 0xFFFFF7FFu);
  EXPECT_EQ(TwoBitValue(0x800u, 517), 2u);
}

}  // namespace
}  // namespace vigil
