// The per-lift editor's look-up of lift controllers and its write of every enabled lift
// on the stand-in: controllers with sub-nodes (their model deciding the floor table),
// off-line nodes and sub-nodes, and the lifts of the record store one after the other.
#include "access/lift/lift_floor_transfer.h"
#include "access/lift/lift_write.h"
#include "download_fixture.h"
#include "record_fault_injection.h"
#include "resources/string_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <utility>

namespace vigil::test {
namespace {

constexpr uint8_t kPlain = 5;        // family 5
constexpr uint8_t kPanel = 13;       // family 13, sub-nodes 3 (model 192) and 4 (off line)
constexpr uint8_t kBus = 22;         // family 22, code 0xC5, sub-node 9 (model 51)
constexpr uint8_t kNoLift = 21;      // family 21
constexpr uint8_t kOffline = 7;      // family 7, reported off line
constexpr uint8_t kNoWrite = 8;      // family 8: no floor write

std::string Config() {
  return R"({"name": "Site", "users": 20000, "areas": [{"area": 1, "name": "Tower", "nodes": [
    {"node": 5, "family": 5},
    {"node": 13, "family": 13, "readers": 12, "offline_readers": 8, "lift_models": {"3": 192, "4": 21}},
    {"node": 22, "family": 22, "ctl_code": 197, "readers": 256, "lift_models": {"9": 51}},
    {"node": 21, "family": 21},
    {"node": 7, "family": 7, "online": false},
    {"node": 8, "family": 8}]}]})";
}

class LiftWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    sim = std::make_unique<SimProcess>(dir.Path(), Config());
    ASSERT_TRUE(sim->Running());
    state.m_strServerPort = sim->PortText();
    CJsonClient::Timings timings;
    timings.linkWaitMs = 2000;
    timings.receiveTimeoutMs = 1500;
    timings.connectTimeoutMs = 2000;
    link = std::make_unique<CJsonClient>(state, timings);
    link->SetNetworkTable(table.get());
    AreaInfo& area = table->area[1];
    area.AreaFlag = kAreaActive;
    for (auto [node, family] :
         {std::pair{kPlain, 5}, {kPanel, 13}, {kBus, 22}, {kNoLift, 21}, {kOffline, 7}, {kNoWrite, 8}}) {
      area.NetFamily[node] = uint8_t(family);
      area.PollNode[node] = 1;
    }
    area.CtlCode[kBus] = 0xC5;
    area.NodeStatus[kOffline] = 131;
  }
  void TearDown() override {
    if (link) link->Disconnect();
    if (sim) sim->Stop();
  }
  std::optional<LiftAccessParams> Query(uint8_t node, uint8_t sub, LiftRoute& route) {
    return QueryLiftParams(*link, *table, {1, node, sub}, {20000u, {}}, route);
  }
  void StoreLift(int lift, uint8_t node, uint8_t sub, bool enabled, const FloorTable& floors) {
    LiftRecord rec;
    FillDefaultLiftRecord(rec, lift);
    rec.area = 1;
    rec.node = node;
    rec.subNode = sub;
    rec.flags = enabled ? 1 : 0;
    ASSERT_TRUE(store.WriteLiftRecord(store.m_odbc, lift, rec));
    ASSERT_TRUE(store.WriteLiftFloorArray(store.m_odbc, lift, floors.Bytes().data()));
  }

  TempDir dir;
  std::string data;
  DownloadStore store;
  std::unique_ptr<SimProcess> sim;
  ServerLinkState state;
  std::unique_ptr<CJsonClient> link;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  PromptRecorder prompts;
};

TEST_F(LiftWriteTest, SubNodeModelsDecideTheFloorTableAndTheWrapping) {
  LiftRoute route;
  auto params = Query(kPanel, 3, route);
  ASSERT_TRUE(params) << (prompts.texts.empty() ? "" : prompts.texts[0]);
  EXPECT_EQ(0x50000u, params->base);
  EXPECT_EQ(64u, params->width);
  EXPECT_EQ(LiftFrameKind::kExtended, params->write);
  EXPECT_TRUE(route.forwarded && route.forwarder == kPanel && route.target == 3);

  params = Query(kBus, 9, route);
  ASSERT_TRUE(params) << (prompts.texts.empty() ? "" : prompts.texts[0]);
  EXPECT_EQ(0x6800u, params->base);
  EXPECT_EQ(LiftFrameKind::kMemory, params->write);
  EXPECT_EQ(22, route.forwarderFamily);
  const auto wrapped = sim->LogLines("FRAME ");
  ASSERT_FALSE(wrapped.empty());
  EXPECT_EQ("16300200640002092" "4", wrapped.back().substr(4));

  params = Query(kPlain, 0, route);
  ASSERT_TRUE(params);
  EXPECT_FALSE(route.forwarded);
  EXPECT_EQ(5000u, params->capacity);
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(LiftWriteTest, UnusableControllersAreNamed) {
  LiftRoute route;
  EXPECT_FALSE(Query(kOffline, 0, route));
  EXPECT_FALSE(Query(kPanel, 0, route));
  EXPECT_FALSE(Query(kPanel, 4, route));
  EXPECT_FALSE(Query(kPanel, 5, route));
  EXPECT_FALSE(Query(kBus, 3, route));
  EXPECT_FALSE(Query(kNoLift, 0, route));
  EXPECT_FALSE(Query(kNoWrite, 0, route));
  EXPECT_EQ((std::vector<std::string>{"Controller on Area:01, Node:007 is offline !", "Assign sub Node first ! ",
                                      "Sub Node not Online now ! ", "Sub Node not Online now ! ",
                                      "Skip node:01-003 because the station is offline !",
                                      "Lift function on this controller is no supported !",
                                      "Lift function on this controller is no supported !"}),
            prompts.texts);
}

// Families 18 and 22 keep exactly the installation's users here, also when they are
// 16384 or fewer; the floors per user follow the number.
TEST_F(LiftWriteTest, Family22KeepsTheInstallationsUsers) {
  const struct {
    uint32_t users, capacity, width;
  } cases[] = {{10000, 10000, 64}, {16384, 16384, 64}, {20000, 20000, 32}, {40000, 40000, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.users);
    LiftRoute route;
    const auto params = QueryLiftParams(*link, *table, {1, kBus, 0}, {c.users, {}}, route);
    ASSERT_TRUE(params);
    EXPECT_EQ(c.capacity, params->capacity);
    EXPECT_EQ(c.width, params->width);
    EXPECT_EQ(0x50000u, params->base);
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// Each frame's progress line is up before the frame goes: the Retry/Cancel box of a
// refused frame (string 10018 alone) comes while the line names that frame's users. A
// write through a controller with sub-nodes is taken with status 1 or 4 only.
TEST_F(LiftWriteTest, TheLineNamesTheFrameOnItsWayAndOnlyStatus1Or4TakesAWrite) {
  FloorTable floors(kLiftFloorArrayUsers);
  floors.Set(20, 2, true);
  const struct {
    const char* what;
    LiftControllerAddress address;
    int status;
    const char* writeFrame;  // the frames of the write in the stand-in's log
    const char* line;
  } cases[] = {
      {"refused", {1, kPlain, 0}, 2, "0547.*", "--  Area:1: Node:5   User:1~16"},
      {"status 3 through the sub-node's controller", {1, kPanel, 3}, 3, "0D23..03A5.*",
       "--  Area:1  Node:13  SubNode:3   User:1~8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.texts.clear();
    const auto writeFrames = [&] {
      const std::regex frame(c.writeFrame);
      size_t n = 0;
      for (const std::string& hex : sim->LogLines("FRAME ")) n += std::regex_match(hex.substr(4), frame) ? 1 : 0;
      return n;
    };
    const size_t before = writeFrames();
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, size_t>> atPrompt;  // the line shown, the write's frames sent
    prompts.beforeAnswer = [&](size_t) {
      atPrompt.emplace_back(lines.empty() ? "" : lines.back(), writeFrames() - before);
    };
    prompts.answers = {IDRETRY};
    // The stand-in answers the write's first frame (its first line out) with the case's status.
    bool planned = false;
    EXPECT_EQ(LiftWriteOutcome::kWritten, WriteLift(*link, *table, c.address, {20000u, {}}, floors, 1, 20, [&](const wxString& line) {
      lines.emplace_back(line.utf8_str());
      if (!std::exchange(planned, true)) {
        ASSERT_EQ("OK", sim->Control("MISBEHAVE status " + std::to_string(c.status)).substr(0, 2));
      }
    }));
    ASSERT_EQ(1u, prompts.texts.size());
    EXPECT_EQ(LoadResString(10018).utf8_string(), prompts.texts[0]);
    EXPECT_EQ((std::vector<std::pair<std::string, size_t>>{{c.line, 1}}), atPrompt);
    EXPECT_EQ(c.line, lines.front());
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), c.line)) << "the retried frame keeps its line";
  }
}

// A lift whose record or floors cannot be read is not taken for a disabled lift or one
// with empty floors: the operator is told which, and the write stops there.
TEST_F(LiftWriteTest, ALiftThatCannotBeReadStopsTheWrite) {
  const struct {
    const char* what;
    uint64_t faultAt;  // where reading the first lift's file fails
    const char* prompt;
  } cases[] = {{"record", 0, "Lift:01 data cannot be read !"},
               {"floors", sizeof(LiftRecord), "Lift:01 floor data cannot be read !"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.texts.clear();
    FloorTable floors(kLiftFloorArrayUsers);
    floors.Set(1, 1, true);
    StoreLift(0, kPlain, 0, true, floors);
    StoreLift(1, kPlain, 0, true, floors);
    std::vector<std::string> lines;
    LiftWriteResult result;
    {
      ReadFault fault(data + "AreaLift00.dat", c.faultAt);
      result = WriteEnabledLifts(store, *link, *table, {20000u, {}}, 1, 40,
                                 [&](const wxString& s) { lines.emplace_back(s.utf8_str()); });
    }
    EXPECT_EQ(0, result.written);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(std::vector<std::string>{c.prompt}, prompts.texts);
    EXPECT_EQ(std::vector<std::string>{"Total 0 Lifts Downloaded !"}, lines);
    EXPECT_TRUE(sim->LogLines("FRAME ").empty());
  }
}

TEST_F(LiftWriteTest, EveryEnabledLiftIsWrittenWithItsOwnArray) {
  FloorTable first(kLiftFloorArrayUsers), second(kLiftFloorArrayUsers);
  for (uint32_t u = 1; u <= 40; ++u) {
    first.Set(u, 1 + u % 32, true);
    second.Set(u, 64 - u % 64, true);
  }
  StoreLift(0, kPlain, 0, true, first);
  StoreLift(1, kPanel, 3, false, second);
  StoreLift(4, kPanel, 3, true, second);
  std::vector<std::string> lines;
  const LiftWriteResult result = WriteEnabledLifts(store, *link, *table, {20000u, {}}, 1, 40,
                                                   [&](const wxString& s) { lines.emplace_back(s.utf8_str()); });
  EXPECT_EQ(2, result.written);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ("Total 2 Lifts Downloaded !", lines.back());
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Lift:02 disabled and skiped download !"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "--  Area:1: Node:5   User:1~16"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "--  Area:1  Node:13  SubNode:3   User:1~8"));

  // Read back from both controllers what each was sent, with the write's progress lines.
  const struct {
    uint8_t node, sub;
    const FloorTable* sent;
    const char* firstLine;
  } reads[] = {{kPlain, 0, &first, "--  Area:1: Node:5   User:0~15"},
               {kPanel, 3, &second, "--  Area:1  Node:13  SubNode:3   User:0~7"}};
  for (const auto& read : reads) {
    SCOPED_TRACE(int(read.node));
    LiftRoute route;
    const auto params = Query(read.node, read.sub, route);
    ASSERT_TRUE(params);
    FloorTable back(kLiftFloorArrayUsers);
    std::vector<std::string> readLines;
    ASSERT_EQ(LiftTransferResult::kDone,
              ReadLift(*link, route, *params, {1, read.node, read.sub}, back, 0, 41,
                       [&](const wxString& s) { readLines.emplace_back(s.utf8_str()); }));
    ASSERT_FALSE(readLines.empty());
    EXPECT_EQ(read.firstLine, readLines.front());
    for (uint32_t u = 0; u <= 41; ++u)
      ASSERT_EQ(0, std::memcmp(read.sent->Entry(u), back.Entry(u), params->EntryBytes())) << " user " << u;
  }
}

// Each lift is looked up with the sources as they are at its turn: the table's load
// first, then the installation's users, which the load brings. A lift that took no
// floors (a family-22 lift while the installation reports no user has none to send) is
// not counted as downloaded.
TEST_F(LiftWriteTest, OnlyALiftThatTookFloorsCountsAndItsUsersAreReadAtItsLookUp) {
  FloorTable floors(kLiftFloorArrayUsers);
  floors.Set(1, 3, true);
  StoreLift(0, kBus, 0, true, floors);
  uint32_t users = 0;
  LiftQuerySources sources{[&users] { return users; }, {}};
  std::vector<std::string> lines;
  const auto write = [&] {
    lines.clear();
    return WriteEnabledLifts(store, *link, *table, sources, 1, 40,
                             [&](const wxString& s) { lines.emplace_back(s.utf8_str()); });
  };
  LiftWriteResult result = write();
  EXPECT_EQ(0, result.written);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ("Total 0 Lifts Downloaded !", lines.back());
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());

  // The load reports 40000 users: 16 floors, 2 bytes a user from 0x50000.
  int loads = 0;
  sources.loadNetwork = [&] {
    ++loads;
    users = 40000;
  };
  result = write();
  EXPECT_EQ(1, loads);
  EXPECT_EQ(1, result.written);
  EXPECT_EQ("Total 1 Lifts Downloaded !", lines.back());
  const std::vector<std::string> frames = sim->LogLines("FRAME ");
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(std::regex_match(frames.front().substr(4), std::regex("16A5000500020020.*"))) << frames.front();
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A lift whose only frame the operator cancelled took nothing and is not counted; the
// next lift follows.
TEST_F(LiftWriteTest, ALiftCancelledAtItsFirstFrameIsNotCounted) {
  FloorTable floors(kLiftFloorArrayUsers);
  floors.Set(1, 3, true);
  StoreLift(0, kPlain, 0, true, floors);
  StoreLift(1, kPanel, 3, true, floors);
  prompts.answers = {IDCANCEL};
  ASSERT_EQ("OK", sim->Control("MISBEHAVE status 2").substr(0, 2));
  std::vector<std::string> lines;
  const LiftWriteResult result = WriteEnabledLifts(store, *link, *table, {20000u, {}}, 1, 8,
                                                   [&](const wxString& s) { lines.emplace_back(s.utf8_str()); });
  EXPECT_EQ(1, result.written);
  EXPECT_EQ("Total 1 Lifts Downloaded !", lines.back());
  EXPECT_EQ(std::vector<std::string>{LoadResString(10018).utf8_string()}, prompts.texts);
}

TEST_F(LiftWriteTest, PerLiftRangeRule) {
  const auto params = DirectLiftParams(5, 20000, kLiftFloorArrayUsers);
  ASSERT_TRUE(params);
  uint32_t first = 0, last = 99999;
  ClampPerLiftRange(*params, first, last);
  EXPECT_EQ(0u, first);
  EXPECT_EQ(4999u, last);
  first = 6000, last = 0;
  ClampPerLiftRange(*params, first, last);
  EXPECT_EQ(1u, first);
  EXPECT_EQ(1u, last);
}

}  // namespace
}  // namespace vigil::test
