// Controller command frames against the stand-in server's simulated controllers: the
// frame bytes on the wire, the reply copies and their bounds, and every misbehaviour.
#include <gtest/gtest.h>

#include <vector>

#include "link_fixture.h"

namespace vigil::test {
namespace {

const char* kFrameNetwork = R"({"areas": [
  {"area": 2, "nodes": [{"node": 9, "family": 22, "ctl_code": 197}]},
  {"area": 3, "nodes": [{"node": 5, "family": 3}]}]})";

class LinkFrames : public LinkFixture {
 protected:
  void SetUp() override { StartSim(kFrameNetwork); }
  static constexpr size_t kGuard = 16;
  // A reply buffer of `size` bytes followed by guard bytes.
  std::vector<uint8_t> Buffer(size_t size) { return std::vector<uint8_t>(size + kGuard, 0xEE); }
  static bool GuardIntact(const std::vector<uint8_t>& b, size_t size) {
    for (size_t i = size; i < b.size(); ++i) if (b[i] != 0xEE) return false;
    return true;
  }
};

TEST_F(LinkFrames, ShortFrameStatusReadOnTheWireAndBack) {
  const uint8_t body[] = {5, 0x13};
  auto reply = Buffer(256);
  size_t len = 0;
  ASSERT_EQ(client->SendControllerCommand(3, 2, body, reply.data(), 256, &len), 1);
  EXPECT_EQ(sim->LogLines("FRAME "), std::vector<std::string>{"A3020513"});
  // The copy starts at the reply's length byte: length, node, status, data.
  ASSERT_EQ(len, 8u);
  EXPECT_EQ(reply[0], 7);
  EXPECT_EQ(reply[1], 5);
  EXPECT_EQ(reply[2], 3);
  EXPECT_TRUE(GuardIntact(reply, 256));
}

TEST_F(LinkFrames, OutputCommandChangesTheSimulatedController) {
  const uint8_t on[] = {5, 0x21, 1, 0x00, 0x00, 0x10 << 1};
  auto reply = Buffer(256);
  ASSERT_EQ(client->SendControllerCommand(3, sizeof on, on, reply.data(), 256), 1);
  EXPECT_EQ(reply[2], 1);  // family 3 acknowledges with status 1
  EXPECT_EQ(sim->Control("NODE 3 5").rfind("OK outputs=32 ", 0), 0u);
  const uint8_t off[] = {5, 0x21, 0, 0x00, 0x00, 0x10 << 1};
  ASSERT_EQ(client->SendControllerCommand(3, sizeof off, off, reply.data(), 256), 1);
  EXPECT_EQ(sim->Control("NODE 3 5").rfind("OK outputs=0 ", 0), 0u);
  // The point word that mirrors the outputs reaches the client through c_cmd 1002.
  ASSERT_EQ(client->SendControllerCommand(3, sizeof on, on, reply.data(), 256), 1);
  ASSERT_EQ(client->RequestIoStates("tarvo", 3, 5, 0, 0), 1);
  ASSERT_EQ(client->ApplyReply(), 1);
  EXPECT_EQ(guarded->table.area[3].IOSta[5][0], 32u);
}

TEST_F(LinkFrames, ExtendedFrameOfThreeHundredBytes) {
  std::vector<uint8_t> body(300, 0x42);
  body[0] = 9;
  body[1] = 0x2E;
  auto reply = Buffer(1560);
  size_t len = 0;
  ASSERT_EQ(client->SendControllerCommandEx(2, 300, body.data(), reply.data(), 1560, &len), 1);
  const auto frames = sim->LogLines("FRAME ");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].substr(0, 16), "FF005AA5212C092E");
  EXPECT_EQ(frames[0].size(), 2u * 306);
  // Without the four mark bytes: area/length, length, node, status 4.
  ASSERT_EQ(len, 4u);
  EXPECT_EQ(reply[0], 0x20);
  EXPECT_EQ(reply[1], 2);
  EXPECT_EQ(reply[2], 9);
  EXPECT_EQ(reply[3], 4);
}

TEST_F(LinkFrames, ExtendedBodyLongerThanTheFrameBufferIsNotSent) {
  std::vector<uint8_t> body(1555, 0);
  body[0] = 9;
  auto reply = Buffer(16);
  EXPECT_EQ(client->SendControllerCommandEx(2, 1555, body.data(), reply.data(), 16), 0);
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
}

TEST_F(LinkFrames, RawFrameReplyIsCopiedWhole) {
  const uint8_t body[] = {9, 0x80, 0x01};
  auto reply = Buffer(64);
  size_t len = 0;
  ASSERT_EQ(client->SendRawFrame(2, 3, body, reply.data(), 64, &len), 1);
  EXPECT_EQ(sim->LogLines("FRAME "), std::vector<std::string>{"0203721D00000003098001"});
  ASSERT_EQ(len, 10u);
  EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 10),
            (std::vector<uint8_t>{0x02, 0x02, 0x72, 0x1D, 0, 0, 0, 0x02, 9, 1}));
}

TEST_F(LinkFrames, ReplyCopyStopsAtTheCallersBuffer) {
  const uint8_t body[] = {9, 0x24};  // information query: 19 bytes of reply after the first
  for (size_t size : {0u, 1u, 3u, 8u, 19u, 40u}) {
    SCOPED_TRACE(size);
    auto reply = Buffer(size);
    size_t len = 99;
    ASSERT_EQ(client->SendControllerCommand(2, 2, body, reply.data(), size, &len), 1);
    EXPECT_EQ(len, std::min<size_t>(size, 19));
    EXPECT_TRUE(GuardIntact(reply, size));
    if (size > 15) {
      EXPECT_EQ(reply[15], 197);  // the controller code
    }
  }
}

// Each misbehaviour gives 0, leaves the caller's buffer as it was, and the next command
// gets its own reply. A reply split by a pause of two seconds, two hundred times the
// quiet gap, ends at the pause however late a loaded machine wakes the link.
TEST_F(LinkFrames, MisbehavingServerOrControllerGivesZeroAndNoStaleReply) {
  const char* cases[] = {"MISBEHAVE noreply", "MISBEHAVE empty", "MISBEHAVE malformed",
                         "MISBEHAVE split 2000", "REPLY A0", "SILENT 3 5 1"};
  const uint8_t query[] = {5, 0x13};
  const uint8_t info[] = {9, 0x24};
  for (const char* control : cases) {
    SCOPED_TRACE(control);
    ASSERT_EQ(sim->Control(control), "OK");
    auto reply = Buffer(256);
    size_t len = 99;
    EXPECT_EQ(client->SendControllerCommand(3, 2, query, reply.data(), 256, &len), 0);
    EXPECT_EQ(len, 0u);
    EXPECT_TRUE(GuardIntact(reply, 0)) << "the buffer must be left as it was";
    ASSERT_EQ(sim->Control("SILENT 3 5 0"), "OK");
    // The next command is answered by its own controller (node 9's information).
    ASSERT_EQ(client->SendControllerCommand(2, 2, info, reply.data(), 256, &len), 1);
    EXPECT_EQ(len, 19u);
    EXPECT_EQ(reply[1], 9);
    EXPECT_EQ(reply[2], 3);
  }
}

// A reply is whole once the length its header declares has arrived: sent in pieces or
// byte by byte it is read whole; bytes behind it (zero padding, more than the reply
// buffer holds, or a server that goes on sending) are no part of it, are not read as
// the next reply, and the connection stays. The pieces go out byte by byte without a
// pause, or a few 1 ms apart, against a quiet gap of seconds.
TEST_F(LinkFrames, ReplyEndsAtTheLengthItDeclares) {
  ResetClient(PiecesTimings());
  const char* cases[] = {"MISBEHAVE drip 0 1", "MISBEHAVE drip 1 16", "MISBEHAVE overlong 2000",
                         "MISBEHAVE trailing 3000 0", "MISBEHAVE trailing 1 0"};
  const uint8_t info[] = {9, 0x24};
  for (const char* control : cases) {
    SCOPED_TRACE(control);
    ASSERT_EQ(sim->Control(control), "OK");
    auto reply = Buffer(256);
    size_t len = 0;
    ASSERT_EQ(client->SendControllerCommand(2, 2, info, reply.data(), 256, &len), 1);
    EXPECT_EQ(len, 19u);
    EXPECT_EQ(reply[0], 18);
    EXPECT_EQ(reply[15], 197);
    EXPECT_EQ(reply[19], 0xEE) << "nothing copied behind the reply";
    ASSERT_EQ(client->SendControllerCommand(2, 2, info, reply.data(), 256, &len), 1);
    EXPECT_EQ(len, 19u);
    EXPECT_EQ(reply[2], 3);
  }
  std::vector<uint8_t> body(300, 0x42);
  body[0] = 9;
  body[1] = 0x2E;
  ASSERT_EQ(sim->Control("MISBEHAVE drip 0 1"), "OK");
  auto reply = Buffer(1560);
  size_t len = 0;
  ASSERT_EQ(client->SendControllerCommandEx(2, 300, body.data(), reply.data(), 1560, &len), 1);
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(reply[3], 4);
  EXPECT_EQ(Stat("connections"), "1");

  // A server that goes on sending behind the reply: the reply is taken at once.
  ASSERT_EQ(sim->Control("MISBEHAVE trailing 2000 1"), "OK");
  ASSERT_EQ(client->SendControllerCommand(2, 2, info, reply.data(), 256, &len), 1);
  EXPECT_EQ(len, 19u);
}

TEST_F(LinkFrames, WrongStatusByteReachesTheCaller) {
  ASSERT_EQ(sim->Control("MISBEHAVE status 2"), "OK");
  const uint8_t body[] = {5, 0x13};
  auto reply = Buffer(256);
  ASSERT_EQ(client->SendControllerCommand(3, 2, body, reply.data(), 256), 1);
  EXPECT_EQ(reply[2], 2);
}

// A command answered with a status other than the controller's own was refused: the
// simulated controller stays as it was. The same status as its own carries it out.
TEST_F(LinkFrames, RefusedCommandChangesNothingInTheSimulatedController) {
  const uint8_t on[] = {5, 0x21, 1, 0x00, 0x00, 0x10 << 1};
  auto reply = Buffer(256);
  ASSERT_EQ(sim->Control("MISBEHAVE status 3"), "OK");  // an output command answers 1
  ASSERT_EQ(client->SendControllerCommand(3, sizeof on, on, reply.data(), 256), 1);
  EXPECT_EQ(reply[2], 3);
  EXPECT_EQ(sim->Control("NODE 3 5").rfind("OK outputs=0 commands=1 point0=0 ", 0), 0u);
  ASSERT_EQ(client->RequestIoStates("tarvo", 3, 5, 0, 0), 1);
  ASSERT_EQ(client->ApplyReply(), 1);
  EXPECT_EQ(guarded->table.area[3].IOSta[5][0], 0u);

  ASSERT_EQ(sim->Control("MISBEHAVE status 1"), "OK");
  ASSERT_EQ(client->SendControllerCommand(3, sizeof on, on, reply.data(), 256), 1);
  EXPECT_EQ(reply[2], 1);
  EXPECT_EQ(sim->Control("NODE 3 5").rfind("OK outputs=32 commands=2 point0=32 ", 0), 0u);
}

}  // namespace
}  // namespace vigil::test
