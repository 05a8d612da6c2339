// A controller's anti-passback map against the stand-in over loopback: block reads of
// both maps, the write of changed users only, resets, node information and parking
// counts on families 13 and 22, failures, and a family without these commands.
#include "access/antipassback/anti_passback_controller.h"
#include "download_fixture.h"

#include <sstream>

namespace vigil::test {
namespace {

constexpr uint8_t kParkingNode = 23;     // family 13
constexpr uint8_t kPanelNode = 32;       // family 22
constexpr uint8_t kZonedPanelNode = 101; // family 22, lists its zones
constexpr uint8_t kOtherNode = 10;       // family 0

// The users whose bit is set, as the stand-in's dump writes them ("3-5,9-9").
std::string Ranges(const PassbackMaps::Bitmap& bits) {
  // Walks the bitmap user by user, lowest bit first: user 10 is bit 2 of byte 1. A clear bit moves
  // on by one; a set bit is stretched to the end of its run, and the walk resumes behind it. An
  // empty map gives an empty string.
  std::ostringstream out;
  bool first = true;
  for (int u = 0; u < kPassbackUsers;) {
    if (!(bits[size_t(u) / 8] >> (u % 8) & 1)) {
      ++u;
      continue;
    }
    int end = u;
    while (end + 1 < kPassbackUsers && (bits[size_t(end + 1) / 8] >> ((end + 1) % 8) & 1)) ++end;
    out << (first ? "" : ",") << u << '-' << end;
    first = false;
    u = end + 1;
  }
  return out.str();
}

// The block's states as the copy has them, indexed from the block's first user. Tests change
// single entries and hand the rest back as they are, which WriteUsers does not send.
std::vector<PassbackState> BlockStates(const PassbackMaps& maps, int block) {
  std::vector<PassbackState> states;
  for (int i = 0; i < kPassbackBlockUsers; ++i) states.push_back(maps.State(FirstUserOfBlock(block) + i));
  return states;
}

class AntiPassbackMap : public DownloadFixture {
 protected:
  PassbackController Controller(uint8_t node) {
    // The pause only notes its length, so tests do not wait and can count the pauses.
    return PassbackController(*link, {0, node, FamilyOfNode(node)}, [this](int ms) { m_paused.push_back(ms); });
  }
  bool ReadBlock(PassbackController& ctl, int block, PassbackMaps& maps) {
    const int first = FirstUserOfBlock(block);
    // Both ends are inclusive: block 299 is users 14950 to 14999. The 1 comes back as the last
    // byte of family 13's read and set frames.
    return ctl.ReadUsers(first, first + kPassbackBlockUsers - 1, 1, maps);
  }
  bool ReadAll(PassbackController& ctl, PassbackMaps& maps) {
    // Stops at the first block that fails, leaving later blocks of the copy unread.
    for (int block = 0; block < kPassbackBlocks; ++block) {
      if (!ReadBlock(ctl, block, maps)) return false;
    }
    return true;
  }
  // Seeds the controller with users in each state through a copy of its own.
  void Seed(uint8_t node) {
    PassbackController ctl = Controller(node);
    PassbackMaps seed;
    // Both bits clear means outside. Starting from such a copy, only users 7, 8 and 14999 differ
    // from the wanted states, so only they are sent; a fresh copy has its users in the initial
    // state instead.
    seed.inside.fill(0);
    seed.initial.fill(0);
    std::vector<PassbackState> states(kPassbackBlockUsers, PassbackState::kOutside);
    states[7] = PassbackState::kInside;
    states[8] = PassbackState::kInitial;
    ASSERT_TRUE(ctl.WriteUsers(FirstUserOfBlock(0), states, 1, seed).empty());
    states.assign(kPassbackBlockUsers, PassbackState::kOutside);
    // Index 49 of block 299 is user 299 * 50 + 49 = 14999, the last one.
    states[49] = PassbackState::kInside;
    ASSERT_TRUE(ctl.WriteUsers(FirstUserOfBlock(299), states, 1, seed).empty());
  }

  // The read (sub-command 0) or set (1) frames of a family: family 22 shares one code.
  std::vector<std::string> Frames(uint8_t node, uint8_t code, bool sets) {
    std::vector<std::string> frames;
    for (const std::string& body : Bodies(node, code)) {
      // The third byte of the body, hex digits 4 and 5, holds the sub-command. Family 13 has
      // separate codes for reading and setting, so its frames all pass and sets has no effect.
      if (code != 0x8A || body.substr(4, 2) == (sets ? "01" : "00")) frames.push_back(body);
    }
    return frames;
  }

  std::vector<int> m_paused;
};

// What differs between the two families in the tests that run over both: the codes and the exact
// frames expected.
struct FamilyCase {
  uint8_t node;
  uint8_t readCode;
  uint8_t setCode;
  const char* firstRead;  // the first read frame of block 0, map 0
  const char* lastRead;   // the last read frame of block 299, map 1
};

// In the last reads 074C is byte offset 1868, where block 299 starts, and 07 the byte count. The
// map number follows the count: 00 for inside, 01 for initial. Family 13 has one more byte after
// it.
constexpr FamilyCase kFamilies[] = {
    {kParkingNode, 0x1A, 0x2E, "171A0000070001", "171A074C070101"},
    {kPanelNode, 0x8A, 0x8A, "208A00000000000700", "208A0000074C000701"},
};

TEST_F(AntiPassbackMap, ReadingEveryBlockGivesTheControllersMapWritingSendsOnlyTheChangedUser) {
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE("node " + std::to_string(c.node));
    Seed(c.node);
    PassbackController ctl = Controller(c.node);
    PassbackMaps maps;
    // Seed's controller records into the same vector, so it is emptied before the pauses of the
    // full read are counted.
    m_paused.clear();
    ASSERT_TRUE(ReadAll(ctl, maps));

    const std::vector<std::string> reads = Frames(c.node, c.readCode, false);
    // 300 blocks times two maps, with one pause for each read.
    ASSERT_EQ(600u, reads.size());
    EXPECT_EQ(c.firstRead, reads.front());
    EXPECT_EQ(c.lastRead, reads.back());
    EXPECT_EQ(600u, m_paused.size());
    ControllerDump dump = Dump(c.node);
    EXPECT_EQ("7-7,14999-14999", Ranges(maps.inside));
    EXPECT_EQ("8-8", Ranges(maps.initial));
    EXPECT_EQ(Ranges(maps.inside), dump.items.at("apb-inside"));
    EXPECT_EQ(Ranges(maps.initial), dump.apb);
    EXPECT_EQ(PassbackState::kInside, maps.State(7));
    EXPECT_EQ(PassbackState::kInitial, maps.State(8));
    EXPECT_EQ(PassbackState::kOutside, maps.State(9));

    // One user of block 0 goes inside; the others are sent back as they are.
    std::vector<PassbackState> states = BlockStates(maps, 0);
    states[20] = PassbackState::kInside;
    // Seed has already sent set frames to this node, so the test compares counts rather than
    // expecting a single frame.
    const size_t setsBefore = Frames(c.node, c.setCode, true).size();
    EXPECT_TRUE(ctl.WriteUsers(0, states, 1, maps).empty());
    const size_t sets = Frames(c.node, c.setCode, true).size();
    EXPECT_EQ(setsBefore + 1, sets);
    // 0014 is user 20 and the 01 after it the inside state.
    EXPECT_EQ(c.node == kParkingNode ? "172E00140101" : "208A0100001401", Frames(c.node, c.setCode, true).back());
    dump = Dump(c.node);
    EXPECT_EQ("7-7,20-20,14999-14999", dump.items.at("apb-inside"));
    EXPECT_EQ(Ranges(maps.inside), dump.items.at("apb-inside"));

    // Nothing changed: nothing is sent.
    EXPECT_TRUE(ctl.WriteUsers(0, BlockStates(maps, 0), 1, maps).empty());
    EXPECT_EQ(sets, Frames(c.node, c.setCode, true).size());
  }
}

// The same call reaches differently far: family 13 resets all 15000 users whatever range is given,
// family 22 only users 0 to 49. User 14999, seeded inside, tells the two apart.
TEST_F(AntiPassbackMap, ResetPutsTheWholeMapOrTheBlockInTheInitialState) {
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE("node " + std::to_string(c.node));
    Seed(c.node);
    PassbackController ctl = Controller(c.node);
    ASSERT_TRUE(ctl.Reset(0, 49));
    // A fresh copy, filled by reading, so the states below come from the controller and not from
    // what Reset may have done to a copy.
    PassbackMaps maps;
    ASSERT_TRUE(ReadBlock(ctl, 0, maps));
    ASSERT_TRUE(ReadBlock(ctl, 299, maps));
    const ControllerDump dump = Dump(c.node);
    if (c.node == kParkingNode) {
      EXPECT_EQ("0-14999", dump.apb);
      EXPECT_EQ("", dump.items.at("apb-inside"));
      EXPECT_EQ(PassbackState::kInitial, maps.State(14999));
    } else {
      EXPECT_EQ("0-49", dump.apb);
      EXPECT_EQ("14999-14999", dump.items.at("apb-inside"));
      // Users 0000 to 0031, which is 0 to 49.
      EXPECT_EQ("208601000000310" "1", Bodies(c.node, 0x86).back());
      EXPECT_EQ(PassbackState::kInside, maps.State(14999));
    }
    EXPECT_EQ(PassbackState::kInitial, maps.State(7));
  }
}

// The initial bit wins over the inside bit, so user 8 would still count as initial if only his
// inside bit were set. One set frame has to change both bits in the controller and in the copy.
TEST_F(AntiPassbackMap, WritingInsideForAnInitialUserClearsHisInitialBit) {
  Seed(kParkingNode);
  PassbackController ctl = Controller(kParkingNode);
  PassbackMaps maps;
  ASSERT_TRUE(ReadBlock(ctl, 0, maps));
  std::vector<PassbackState> states = BlockStates(maps, 0);
  states[8] = PassbackState::kInside;
  EXPECT_TRUE(ctl.WriteUsers(0, states, 1, maps).empty());
  EXPECT_EQ("172E00080101", Bodies(kParkingNode, 0x2E).back());
  EXPECT_EQ(PassbackState::kInside, maps.State(8));
  const ControllerDump dump = Dump(kParkingNode);
  EXPECT_EQ("", dump.apb);
  EXPECT_EQ("7-8,14999-14999", dump.items.at("apb-inside"));
}

TEST_F(AntiPassbackMap, NodeInformationAndParkingCounts) {
  ASSERT_EQ("OK", sim->Control("DOORS 0 23 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"));
  PassbackController parking = Controller(kParkingNode);
  PassbackNodeInfo info;
  ASSERT_EQ(NodeInfoResult::kRead, parking.ReadNodeInfo(info));
  EXPECT_EQ(1, info.zoneDoors[0]);
  EXPECT_EQ(16, info.zoneDoors[15]);
  EXPECT_NE(kPassbackParkingMode, info.mode);
  Seed(kParkingNode);
  ParkingCounts counts;
  ASSERT_TRUE(parking.ReadParkingCounts(info.mode, counts));
  // Users 7 and 14999 are inside; user 8, in the initial state, is not counted.
  EXPECT_EQ(2, counts.cardsInside);
  EXPECT_EQ(0, counts.freeSpaces);

  PassbackController zoned = Controller(kZonedPanelNode);
  ASSERT_EQ("OK", sim->Control("DOORS 0 101 9 8 7 6 5 4 3 2 1 9 8 7 6 5 4 3"));
  ASSERT_EQ(NodeInfoResult::kRead, zoned.ReadNodeInfo(info));
  EXPECT_EQ(9, info.zoneDoors[0]);
  EXPECT_EQ(3, info.zoneDoors[15]);
  // Parking counts belong to family 13; a family 22 node gives false here although it is on line.
  EXPECT_FALSE(zoned.ReadParkingCounts(info.mode, counts));
  ASSERT_EQ("OK", sim->Control("FIRMWARE 0 101 38"));
  EXPECT_EQ(NodeInfoResult::kOldFirmware, zoned.ReadNodeInfo(info));
}

// Node information from a reply that ends before the bytes it is read from is a failure:
// family 13's mode (byte 27), family 22's controller code (byte 15). The whole replies
// give the mode and the zone door table.
TEST_F(AntiPassbackMap, NodeInformationFromAShortReplyIsAFailure) {
  const std::string doors = "0102030405060708090A0B0C0D0E0F10";
  // Family 13: the whole reply of 28 bytes, then the same cut after the zone doors.
  const std::string parkingWhole = "A0" "1B" "17" "03" "00" "03" "000000" + doors + "000000" "13";
  // The length byte shrinks with the data: 0x1B announces 27 bytes, 0x17 only 23. The four left
  // out are the three zero bytes and the mode, so the reply is complete in form but ends before
  // the mode.
  const std::string parkingCut = "A0" "17" "17" "03" "00" "03" "000000" + doors;
  PassbackController parking = Controller(kParkingNode);
  PassbackNodeInfo info;
  ASSERT_EQ("OK", sim->Control("REPLY " + parkingWhole));
  ASSERT_EQ(NodeInfoResult::kRead, parking.ReadNodeInfo(info));
  EXPECT_EQ(kPassbackParkingMode, info.mode);
  EXPECT_EQ(16, info.zoneDoors[15]);
  // Cleared so that the mode left by the good read cannot pass for one taken from the cut reply.
  info = {};
  ASSERT_EQ("OK", sim->Control("REPLY " + parkingCut));
  EXPECT_EQ(NodeInfoResult::kFailed, parking.ReadNodeInfo(info));
  EXPECT_EQ(0, info.mode);

  // Family 22 (a controller that lists its zones): node and status only.
  PassbackController zoned = Controller(kZonedPanelNode);
  ASSERT_EQ("OK", sim->Control("DOORS 0 101 9 8 7 6 5 4 3 2 1 9 8 7 6 5 4 3"));
  info = {};
  // Two bytes follow the length: node 0x65, which is 101, and the status.
  ASSERT_EQ("OK", sim->Control("REPLY A0026503"));
  EXPECT_EQ(NodeInfoResult::kFailed, zoned.ReadNodeInfo(info));
  EXPECT_EQ(0, info.zoneDoors[0]);
  // The prepared reply served one request only; this one is answered from the DOORS table again.
  ASSERT_EQ(NodeInfoResult::kRead, zoned.ReadNodeInfo(info));
  EXPECT_EQ(9, info.zoneDoors[0]);
}

// Block 0 is read while the node is on line, then everything is tried off line. The copy must keep
// block 0, and users of block 299 must stay initial although the controller has 14999 inside.
TEST_F(AntiPassbackMap, FailedCommandsAreReportedAndTheCopyKeepsWhatWasRead) {
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE("node " + std::to_string(c.node));
    Seed(c.node);
    PassbackController ctl = Controller(c.node);
    PassbackMaps maps;
    ASSERT_TRUE(ReadBlock(ctl, 0, maps));
    const std::string node = std::to_string(c.node);
    ASSERT_EQ("OK", sim->Control("OFFLINE 0 " + node + " 1"));
    PassbackNodeInfo info;
    EXPECT_EQ(NodeInfoResult::kFailed, ctl.ReadNodeInfo(info));
    EXPECT_FALSE(ReadBlock(ctl, 299, maps));
    EXPECT_EQ(PassbackState::kInside, maps.State(7));
    EXPECT_EQ(PassbackState::kInitial, maps.State(14999));  // never read
    std::vector<PassbackState> states = BlockStates(maps, 0);
    states[1] = PassbackState::kInside;
    states[2] = PassbackState::kInitial;
    // The result lists the users whose send failed, in order. User 2 is in it too, so a failure
    // does not end the write.
    EXPECT_EQ((std::vector<int>{1, 2}), ctl.WriteUsers(0, states, 1, maps));
    // The copy takes the wanted state even when the send failed, so here it differs from the
    // controller, whose dump below is unchanged.
    EXPECT_EQ(PassbackState::kInside, maps.State(1));
    EXPECT_FALSE(ctl.Reset(0, 49));
    ASSERT_EQ("OK", sim->Control("OFFLINE 0 " + node + " 0"));
    EXPECT_EQ("7-7,14999-14999", Dump(c.node).items.at("apb-inside"));
  }
}

// For a family without these commands reads, writes and resets succeed without sending, and only
// ReadNodeInfo tells that the node is not served. The copy still works: its users start as initial
// and can be changed.
TEST_F(AntiPassbackMap, AnotherFamilyGetsNoCommandAndWritesOnlyTheCopy) {
  PassbackController ctl = Controller(kOtherNode);
  PassbackMaps maps;
  PassbackNodeInfo info;
  EXPECT_EQ(NodeInfoResult::kNotServed, ctl.ReadNodeInfo(info));
  ASSERT_TRUE(ReadBlock(ctl, 0, maps));
  EXPECT_EQ(PassbackState::kInitial, maps.State(0));
  std::vector<PassbackState> states = BlockStates(maps, 0);
  states[3] = PassbackState::kOutside;
  EXPECT_TRUE(ctl.WriteUsers(0, states, 1, maps).empty());
  EXPECT_EQ(PassbackState::kOutside, maps.State(3));
  EXPECT_TRUE(ctl.Reset(0, 49));  // nothing to send, nothing failed
  // Looks for the codes of both families, so a frame sent under the wrong family would show up
  // too.
  for (const uint8_t code : {0x12, 0x14, 0x1A, 0x24, 0x27, 0x2E, 0x86, 0x8A}) {
    EXPECT_TRUE(Bodies(kOtherNode, code).empty()) << int(code);
  }
}

// The rules of a change in the copy: a user's initial bit wins over his inside bit.
TEST(PassbackMapsCopy, ChangesSetTheBitsOfTheWantedState) {
  struct Case {
    bool inside, initial;
    PassbackState wanted;
    bool sends;
  };
  // A change is sent when the state the bits stand for differs from the wanted one, not when the
  // bits themselves do. With both bits set a user is already initial, so wanting initial sends
  // nothing, while wanting inside does.
  const Case cases[] = {
      {false, false, PassbackState::kOutside, false}, {true, false, PassbackState::kOutside, true},
      {false, true, PassbackState::kOutside, true},   {true, false, PassbackState::kInside, false},
      {true, true, PassbackState::kInside, true},     {false, false, PassbackState::kInside, true},
      {true, true, PassbackState::kInitial, false},   {true, false, PassbackState::kInitial, true},
  };
  for (const Case& c : cases) {
    PassbackMaps maps;
    // User 10 is bit 2 (0x04) of byte 1.
    maps.inside[1] = c.inside ? 0x04 : 0;
    maps.initial[1] = c.initial ? 0x04 : 0;
    EXPECT_EQ(c.sends, maps.Change(10, c.wanted));
    EXPECT_EQ(c.wanted, maps.State(10));
  }
  EXPECT_EQ(0u, BytesOfUsers(0, 49).offset);
  // Offsets round down to whole bytes: 14950 / 8 is 1868 and 14999 / 8 is 1874, which makes 7
  // bytes. The first of them also holds users 14944 to 14949 of the block before.
  EXPECT_EQ(1868u, BytesOfUsers(14950, 14999).offset);
  EXPECT_EQ(7u, BytesOfUsers(14950, 14999).count);
}

}  // namespace
}  // namespace vigil::test
