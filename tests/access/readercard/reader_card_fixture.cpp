#include "reader_card_fixture.h"

#include "link/hex_text.h"

namespace vigil::test {

namespace {

struct NodeSpec {
  int area, node, family, ctlCode, readerModel;
  bool readerNode;
};

constexpr NodeSpec kNodes[] = {
    {0, 1, 3, 0, 0, false},    {0, 2, 13, 0, 192, false}, {0, 3, 22, 0xC5, 0x20, false},
    {0, 4, 22, 0x00, 0, false}, {0, 5, 10, 192, 0, true},  {0, 6, 10, 0x20, 0, true},
    {3, 1, 3, 0, 0, false},    {3, 7, 22, 0xC5, 0, false}, {0, 7, 22, 0xC5, 0, false},
    {0, 8, 5, 0, 0, false},    {0, 9, 15, 0, 0, false},
};

}  // namespace

std::string ReaderCardFixture::NetworkConfig() const {
  std::string areas;
  for (int area : {0, kAreaB}) {
    std::string nodes;
    for (const NodeSpec& n : kNodes) {
      if (n.area != area) continue;
      nodes += std::string(nodes.empty() ? "" : ",") + "{\"node\": " + std::to_string(n.node) +
               ", \"family\": " + std::to_string(n.family) + ", \"ctl_code\": " + std::to_string(n.ctlCode) +
               ", \"reader_model\": " + std::to_string(n.readerModel) +
               ", \"reader_node\": " + (n.readerNode ? "true" : "false") + "}";
    }
    areas += std::string(areas.empty() ? "" : ",") + "{\"area\": " + std::to_string(area) + ", \"nodes\": [" +
             nodes + "]}";
  }
  return R"({"name": "Site", "users": 50000, "areas": [)" + areas + "]}";
}

void ReaderCardFixture::SetUp() {
  DownloadFixture::SetUp();
  // A fatal assertion in the base SetUp only leaves that function, so this stops before a table
  // that may not be ready is used.
  if (HasFatalFailure()) return;
  for (const NodeSpec& n : kNodes) {
    AreaInfo& info = table->area[n.area];
    info.AreaFlag = kAreaActive;
    info.NetFamily[n.node] = static_cast<uint8_t>(n.family);
    info.CtlCode[n.node] = static_cast<uint8_t>(n.ctlCode);
    info.PollNode[n.node] = 1;
    info.NodeStatus[n.node] = kNodeOnline;
  }
}

void ReaderCardFixture::ExpectReadBack(uint32_t first, uint32_t last, int kind,
                                       const std::function<void(const UserRecord&, const UserRecord&)>& more) {
  for (uint32_t u = first; u <= last; ++u) {
    SCOPED_TRACE("user " + std::to_string(u));
    UserRecord got{};
    ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, static_cast<int>(u), got));
    const UserRecord want = User(u);
    EXPECT_EQ(want.tag0, got.tag0);
    EXPECT_EQ(want.tag1, got.tag1);
    // Compares the mode in the top two bits only: 0x85 and 0x80 count as equal.
    EXPECT_EQ(want.accMode & 0xC0, got.accMode & 0xC0);
    if (!ReaderCardTransfer::KeepsCardMemory(kind)) {
      EXPECT_EQ(want.timeZone, got.timeZone);
    }
    if (more) more(want, got);
  }
}

// Starts from the user's own record, so fields not set here keep their values and cannot prove a
// later read.
void ReaderCardFixture::BlankUsers(uint32_t first, uint32_t last) {
  for (uint32_t u = first; u <= last; ++u) {
    UserRecord rec = User(u);
    rec.tag0 = rec.tag1 = rec.tag2 = rec.tag3 = 0x5555;
    rec.pinLow = 1;
    rec.pinCode = 1;
    rec.accMode = 0;
    rec.timeZone = 0;
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec));
  }
}

std::vector<uint8_t> ReaderCardFixture::ReaderMemory(int area, uint8_t node, uint8_t reader, uint16_t address,
                                                     uint8_t count) {
  const ReaderRoute route{node, table->area[area].NetFamily[node], reader, false};
  const auto body = RouteToReader(route, ReaderPayload::CardData, ReaderMemoryRead(address, count));
  uint8_t reply[256] = {};
  size_t length = 0;
  EXPECT_EQ(1, link->SendControllerCommand(static_cast<uint8_t>(area), static_cast<uint8_t>(body.size()),
                                           body.data(), reply, sizeof reply, &length));
  EXPECT_GE(length, 4u + count);
  // EXPECT_GE does not stop the function, so a short reply returns empty here before bytes past
  // its end are copied.
  if (length < 4u + count) return {};
  return std::vector<uint8_t>(reply + 4, reply + 4 + count);
}

// Compares characters 4 and 5 with the node in hex: for node 1, A0020112 matches and becomes
// 0:0112.
std::vector<std::string> ReaderCardFixture::FramesTo(uint8_t node) {
  char nodeHex[3];
  std::snprintf(nodeHex, sizeof nodeHex, "%02X", node);
  std::vector<std::string> frames;
  for (const std::string& hex : sim->LogLines("FRAME ")) {
    // A short frame: A<area>, the length, then the body from its node byte.
    if (hex.size() >= 6 && hex[0] == 'A' && hex.compare(4, 2, nodeHex) == 0) {
      frames.push_back(hex.substr(1, 1) + ":" + hex.substr(4));
    }
  }
  return frames;
}

}  // namespace vigil::test
