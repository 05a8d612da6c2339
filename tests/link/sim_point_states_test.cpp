// The stand-in's point words: door commands, inputs switched through the control port,
// mailboxes, lift floors, the DIO families' outputs and the intercom flag files, read
// back over the client's own point-state request and the control port.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace vigil::test {
namespace {

// One area with a node for each kind of point under test. Node 4's two inputs and node 9's ten
// mailboxes give the starting bits the tests expect. Node 77 is left out on purpose: a refusal
// test names it.
const char* kPointNetwork = R"({"areas": [{"area": 1, "nodes": [
  {"node": 4, "family": 0, "inputs": 2},
  {"node": 9, "family": 9, "mailboxes": 10},
  {"node": 23, "family": 23}, {"node": 25, "family": 25}, {"node": 30, "family": 22}]}]})";

class SimPointStates : public LinkFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(Events().c_str(), 0755), 0);
    StartSim(kPointNetwork, {"--events", Events()});
  }
  std::string Events() const { return dir.File("events"); }

  // Word `index` of a node as the stand-in answers the client's point-state request.
  uint32_t Word(int node, int index) {
    // First and last index are the same, so the request covers a single word.
    EXPECT_EQ(client->RequestIoStates("tarvo", 1, static_cast<uint8_t>(node),
                                      static_cast<uint16_t>(index), static_cast<uint16_t>(index)),
              1);
    // The reply reaches the shared table only here; reading the table earlier would give the
    // previous value.
    client->ApplyReply();
    return guarded->table.area[1].IOSta[node][index];
  }
  // A short frame's reply (length byte, node, status, data).
  std::vector<uint8_t> Command(const std::vector<uint8_t>& body) {
    uint8_t reply[64] = {};
    size_t length = 0;
    EXPECT_EQ(client->SendControllerCommand(1, static_cast<uint8_t>(body.size()), body.data(),
                                            reply, sizeof reply, &length),
              1);
    // Pointers do not convert to uint8_t, so the braces choose the iterator-range constructor and
    // copy the `length` bytes received.
    return {reply, reply + length};
  }
};

// Reader n has its state in word n - 1, so commands to reader 2 must show in word 1 and leave word
// 0 alone.
TEST_F(SimPointStates, DoorCommandWritesTheReadersDoorWord) {
  const auto reply = Command({4, 0x23, 0x03, 2, 0x21, 0x84});
  ASSERT_GE(reply.size(), 6u);
  EXPECT_EQ(reply[2], 3);
  EXPECT_EQ(reply[5], 0x01) << "the door bit of the reply";
  EXPECT_EQ(Word(4, 1), 0x20u) << "reader 2 is word 1: open";
  // Only the last byte differs from the first command. The open bit 0x20 stays and 0x08 joins it,
  // giving 0x28.
  Command({4, 0x23, 0x03, 2, 0x21, 0x80});
  EXPECT_EQ(Word(4, 1), 0x28u) << "open and armed";
  EXPECT_EQ(Word(4, 0), 0u) << "reader 1 was not commanded";
}

TEST_F(SimPointStates, InputsAndOutputsOfTheIoWord) {
  // Inputs are single bits in the low part of word 19: input 6 is 0x40, on top of the 0x02 present
  // from the start.
  EXPECT_EQ(sim->Control("INPUT 1 4 6 1"), "OK");
  EXPECT_EQ(Word(4, 19), 0x42u) << "DI 2 configured, input 6 switched";
  const auto reply = Command({4, 0x21, 1, 0, 0, 0x20});  // relay output 2 on
  ASSERT_GE(reply.size(), 8u);
  EXPECT_EQ(reply[6], 0x20) << "outputs";
  EXPECT_EQ(reply[7], 0x02) << "inputs";
  // Outputs sit 16 bits above the inputs: 0x20 << 16 is 0x00200000, added to 0x42.
  EXPECT_EQ(Word(4, 19), 0x00200042u) << "and DO 2";
  // Input 1 is the bit that was set from the start, so it can be cleared like a switched one: 0x42
  // becomes 0x40 and the output bit stays.
  EXPECT_EQ(sim->Control("INPUT 1 4 1 0"), "OK");
  // The control port answers in decimal, here 2097216, for the same word the client reads.
  EXPECT_EQ(sim->Control("POINT 1 4 19"), "OK " + std::to_string(0x00200040u));
}

TEST_F(SimPointStates, RefusedControlCommandsChangeNothing) {
  struct Case {
    // Among these are an input past node 4's range, a state 2 where an input has one bit, a node
    // without switchable inputs, input 1024 where 1023 is the last, a node not in the network and
    // a word past 63.
    const char* line;
  } cases[] = {{"INPUT 1 4 8 1"},  {"INPUT 1 4 3 2"}, {"INPUT 1 9 0 1"},  {"INPUT 1 23 1024 1"},
               {"INPUT 1 77 0 1"}, {"POINT 1 4 64"},  {"POINT 1 4 3 -1"}, {"KCA 300 1 1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(sim->Control(c.line).rfind("ERR ", 0), 0u) << c.line;
  }
  // Still the starting value, so none of the refused lines reached this word.
  EXPECT_EQ(Word(4, 19), 0x02u);
}

TEST_F(SimPointStates, InjectSwitchesInputsThroughTheControlFile) {
  const InjectRun run =
      RunInject({"--control-file", sim->ControlFile(), "--input", "1", "4", "5", "1", "--input",
                 "1", "23", "1023", "3"},
                dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("2 inputs switched"), std::string::npos) << run.output;
  EXPECT_EQ(Word(4, 19), 0x22u);
  // Node 23 keeps two bits per input, sixteen inputs to a word: 1023 / 16 is word 63, remainder
  // 15, so state 3 fills bits 30 and 31.
  EXPECT_EQ(Word(23, 63), 0xC0000000u);

  const InjectRun refused =
      RunInject({"--control-file", sim->ControlFile(), "--input", "1", "9", "0", "1"}, dir.Path());
  // Status 1 means the server refused the command; the out-of-range input 1024 below ends with 2,
  // the status for bad arguments.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("refused INPUT 1 9 0 1"), std::string::npos) << refused.output;
  EXPECT_EQ(RunInject({"--input", "1", "4", "1024", "1"}, dir.Path()).status, 2);
}

TEST_F(SimPointStates, MailboxOpensAndLiftFloorsFollowTheirMasks) {
  // Each box takes four bits, eight boxes to a word from word 32 on. Ten boxes fill word 32 and
  // put boxes 9 and 10 in word 33.
  EXPECT_EQ(Word(9, 32), 0x11111111u) << "boxes 1 to 8 present";
  EXPECT_EQ(Word(9, 33), 0x11u);
  EXPECT_EQ(Command({9, 0x21, 0x90, 10})[2], 3);
  // Box 10 is the second in its word, so opening it adds 2 << 4 = 0x20 to 0x11.
  EXPECT_EQ(Word(9, 33), 0x31u) << "box 10 open";

  // Floor 40 is bit 7 of word 41.
  EXPECT_EQ(Command({9, 0x21, 0x91, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x00, 0x00})[2], 3);
  EXPECT_EQ(Word(9, 41), 0x80u);
  // Turns on all 64 floors, so that the disabling command below has bits to clear.
  Command({9, 0x21, 0x91, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00});
  EXPECT_EQ(Word(9, 40), 0xFFFFFFFFu);
  // With 0x02 as its last byte the command clears the floors in its mask and leaves the others on:
  // 0xFFFFFFFF without 0x80.
  Command({9, 0x21, 0x91, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x00, 0x02});
  EXPECT_EQ(Word(9, 41), 0xFFFFFF7Fu) << "floor 40 disabled";
}

TEST_F(SimPointStates, DioFamiliesSwitchTheirTwoBitOutputs) {
  // Outputs follow 512 inputs' worth of points: 512 + 5 = 517, and 517 / 16 is word 32, remainder
  // 5, so the pair starts at bit 10.
  const auto on = Command({23, 0x17, 1, 5});  // point 517: word 32, bits 10-11
  ASSERT_GE(on.size(), 3u);
  EXPECT_EQ(on[2], 0x80);
  EXPECT_EQ(Word(23, 32), 1u << 10);
  // The third byte selects the action: 1 switched the output on, 2 switches it off.
  Command({23, 0x17, 2, 5});
  EXPECT_EQ(Word(23, 32), 0u);

  // 512 + 17 = 529, which is word 33, remainder 1, so the pair starts at bit 2.
  const std::vector<uint8_t> body{25, 0x05, 0x00, 17, 0xFF, 0x00};  // point 529: word 33
  uint8_t reply[64] = {};
  size_t length = 0;
  ASSERT_EQ(client->SendRawFrame(1, 6, body.data(), reply, sizeof reply, &length), 1);
  ASSERT_GE(length, 8u);
  EXPECT_EQ(reply[7], 5) << "a five-byte reply body";
  EXPECT_EQ(Word(25, 33), 1u << 2);
  EXPECT_EQ(sim->Control("INPUT 1 25 3 2"), "OK");
  // Input 3 has bits 6 and 7 of word 0, and state 2 sets the upper one.
  EXPECT_EQ(Word(25, 0), 2u << 6);
}

TEST_F(SimPointStates, IntercomFlagFileKeepsTheBytesAfterItsWord) {
  const std::string path = Events() + "/03S0000012.kca";
  WriteFileBytes(path, std::string("\x01\x02\x03\x04tail", 8));
  // The file name is the first number in two digits, "S", and the second in seven. 4097 is 0x1001,
  // stored low byte first as 01 10 00 00.
  EXPECT_EQ(sim->Control("KCA 3 12 4097"), "OK 03S0000012.kca");
  EXPECT_EQ(ReadFileBytes(path), std::string("\x01\x10\x00\x00tail", 8));
  EXPECT_EQ(sim->Control("KCA 7 1 512"), "OK 07S0000001.kca");
  // No such file existed, so it holds just the word: 512 is 0x0200. The explicit length 4 is
  // needed because the text starts with a zero byte.
  EXPECT_EQ(ReadFileBytes(Events() + "/07S0000001.kca"), std::string("\x00\x02\x00\x00", 4));
}

}  // namespace
}  // namespace vigil::test
