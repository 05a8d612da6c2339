// One user's download to the stand-in's controllers: what each family's controller
// keeps, the door rights of a user with his own door-group set, the version-query
// limits, the read-back check against a controller that keeps something else, and the
// download log of a download to the selected nodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "beep_recorder.h"
#include "card_download_checks.h"
#include "link/download/user/user_download.h"

namespace vigil::test {
namespace {

constexpr uint32_t kAddress = 7;

class UserDownloadTest : public DownloadFixture {
 protected:
  // Card 7:101:1003, PIN 2003 with the 32-bit PIN 0x000507D3, mode 2, zone 4, level 2,
  // anti-passback, end 2031-06-20, begin 2023-09-15, door group 0.
  UserRecord Sample() const {
    UserRecord rec = User(kAddress);
    rec.pinLow = 2003;
    rec.pinCode = 0x00050000u | 2003;
    rec.tag0 = 1003, rec.tag1 = 101, rec.tag2 = 7, rec.tag3 = 0;
    rec.accMode = 0x83;
    rec.doorGroup = 0;
    rec.timeZone = 4;
    rec.accLevel = 2;
    rec.accFlags2 = 1;
    rec.endYear = 2031, rec.endMonth = 6, rec.endDay = 20;
    rec.beginYear = 2023, rec.beginMonth = 9, rec.beginDay = 15;
    return rec;
  }

  int ToNode(uint8_t node, UserRecord& rec, bool logMode = true, uint32_t address = kAddress) {
    UserDownload download(Context(), 50000);
    return download.ToNode(0, node, address, logMode, rec);
  }

  // The log's lines as "(aa:nnn) text", the time left out.
  std::vector<std::string> LogLines() const {
    std::ifstream file(data + "DownloadLog.txt", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.size() >= 29 ? line.substr(0, 9) + line.substr(29) : line);
    }
    return lines;
  }
};

TEST_F(UserDownloadTest, EveryFamilyKeepsTheUserWithHisCardPinAndAntiPassbackFlag) {
  std::vector<uint8_t> nodes = AllNodes();
  nodes.push_back(kFamily24Node);  // no card download, but single users in layout B
  for (uint8_t node : nodes) {
    const uint8_t family = node == kFamily24Node ? 24 : FamilyOfNode(node);
    UserRecord rec = Sample();
    ASSERT_EQ(UserDownload::kInController, ToNode(node, rec)) << "node " << int(node);
    const bool subNode = family == 18 || family == 22;
    const bool versionQuery = family == 9 || family == 10 || family == 11 || family == 16 || family == 20 ||
                              family == 21;
    EXPECT_EQ(subNode || versionQuery ? 0 : 31, rec.reserved7) << "node " << int(node);
    const ControllerDump dump = Dump(node);
    ASSERT_TRUE(dump.users.count(kAddress)) << "node " << int(node);
    const DumpFields& user = dump.users.at(kAddress);
    EXPECT_EQ(Num((subNode ? 7ull << 32 : 0) | 101u << 16 | 1003u), user.at("card")) << "node " << int(node);
    EXPECT_EQ(subNode ? Num(0x00050000u | 2003) : "2003", user.at("pin")) << "node " << int(node);
    EXPECT_EQ("1", user.at("flag")) << "node " << int(node);
    // Door group 0 opens every door of the controller, with the user's own access mode.
    if (versionQuery) {
      EXPECT_EQ("FF", user.at("doors")) << "node " << int(node);
      EXPECT_EQ("2", user.at("mode")) << "node " << int(node);
    }
    if (subNode) {
      EXPECT_EQ("FFFF", user.at("doors")) << "node " << int(node);
    }
    if (user.count("end")) {
      EXPECT_EQ("31-06-20", user.at("end")) << "node " << int(node);
    }
  }
  EXPECT_TRUE(prompts.texts.empty());
  EXPECT_TRUE(LogLines().empty());
  // Family 10 models 0x81 and 0x88 keep the validity period too.
  EXPECT_EQ("23-09-15", Dump(100).validity.at(kAddress).at("begin"));
  EXPECT_EQ("31-06-20", Dump(100).validity.at(kAddress).at("end"));
  EXPECT_TRUE(Bodies(20, 0x20).empty());
}

TEST_F(UserDownloadTest, AnOwnDoorGroupSetGivesTheRightsAtTheControllersDoors) {
  UserRecord rec = Sample();
  rec.doorGroup = 0xFF;
  WriteUser(kAddress, rec);  // every door of area 0 but 32; zone (door % 60) + 1

  // A control panel (family 13) with doors 30 to 45: door 32 (bit 2) is not allowed.
  EXPECT_EQ("OK", sim->Control("DOORS 0 23 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45"));
  ASSERT_EQ(UserDownload::kInController, ToNode(23, rec));
  const ControllerDump panel = Dump(23);
  EXPECT_EQ("FBFF", panel.doorMaps.at(kAddress).at("doors"));
  EXPECT_EQ("1F202122232425262728292A2B2C2D2E", panel.doorMaps.at(kAddress).at("zones"));

  // One door (family 7, layout B2): its door 32 is not allowed, door 33 is.
  const struct {
    const char* door;
    const char* group;
    const char* zone;
  } oneDoor[] = {{"32", "254", "33"}, {"33", "255", "34"}};
  for (const auto& c : oneDoor) {
    EXPECT_EQ("OK", sim->Control(std::string("DOORS 0 17 ") + c.door));
    ASSERT_EQ(UserDownload::kInController, ToNode(17, rec));
    const DumpFields user = Dump(17).users.at(kAddress);
    EXPECT_EQ(c.group, user.at("group")) << c.door;
    EXPECT_EQ(c.zone, user.at("zone")) << c.door;
  }
  // Layout A2 (family 12) keeps the group 255 and the door's zone.
  EXPECT_EQ("OK", sim->Control("DOORS 0 22 40"));
  ASSERT_EQ(UserDownload::kInController, ToNode(22, rec));
  EXPECT_EQ("255", Dump(22).users.at(kAddress).at("group"));
  EXPECT_EQ("41", Dump(22).users.at(kAddress).at("zone"));
  EXPECT_EQ(2u, Bodies(22, 0x29).size() + Bodies(22, 0x33).size());

  // Sixteen sub-nodes (family 22, code 0xC5): the mask over the 16 doors, the first
  // door's zone with bit 7, and the zones of all 16 in 0x89.
  EXPECT_EQ("OK", sim->Control("DOORS 0 101 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45"));
  ASSERT_EQ(UserDownload::kInController, ToNode(101, rec));
  const ControllerDump subNodes = Dump(101);
  EXPECT_EQ("FFFB", subNodes.users.at(kAddress).at("doors"));
  EXPECT_EQ(Num(0x80 | 31), subNodes.users.at(kAddress).at("zone"));
  EXPECT_EQ("32", subNodes.users.at(kAddress).at("zone1"));
  EXPECT_EQ("1F202122232425262728292A2B2C2D2E", subNodes.zones.at(kAddress));
  EXPECT_TRUE(prompts.texts.empty());
}

// A status reply that ends after its status holds none of the doors: it is a failed try,
// and the try after it (with the whole reply) gives the rights at the controller's doors.
TEST_F(UserDownloadTest, AStatusReplyWithoutTheDoorsIsAFailedTry) {
  UserRecord rec = Sample();
  rec.doorGroup = 0xFF;
  WriteUser(kAddress, rec);  // every door of area 0 but 32; zone (door % 60) + 1
  const struct {
    const char* name;
    uint8_t node;
    const char* cut;  // the reply of node and status
    const char* doors;
    size_t zoneFrames;
  } cases[] = {{"family 22, sixteen sub-nodes", 101, "A0026503", "FFFB", 1},
               {"family 18", 28, "A0021C03", "FFFB", 0}};
  for (const auto& c : cases) {
    for (const bool cut : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cut ? ", cut" : ", whole"));
      EXPECT_EQ("OK", sim->Control("DOORS 0 " + std::to_string(c.node) + " 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45"));
      const size_t queries = Bodies(c.node, 0x24).size(), zoneFrames = Bodies(c.node, 0x89).size();
      if (cut) {
        EXPECT_EQ("OK", sim->Control(std::string("REPLY ") + c.cut));
      }
      ASSERT_EQ(UserDownload::kInController, ToNode(c.node, rec));
      EXPECT_EQ(queries + (cut ? 2 : 1), Bodies(c.node, 0x24).size());
      EXPECT_EQ(c.doors, Dump(c.node).users.at(kAddress).at("doors"));
      EXPECT_EQ(zoneFrames + c.zoneFrames, Bodies(c.node, 0x89).size());
    }
  }
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(UserDownloadTest, AGroupChainThatAllowsNeitherDoorSendsNoAccessButTheAntiPassbackBit) {
  UserRecord rec = Sample();
  rec.doorGroup = 3;  // links to group 7: every door but 20
  EXPECT_EQ("OK", sim->Control("DOORS 0 21 21 20"));  // family 11: its door pair is 20, 20
  ASSERT_EQ(UserDownload::kInController, ToNode(21, rec));
  const DumpFields user = Dump(21).users.at(kAddress);
  EXPECT_EQ("00", user.at("doors"));
  EXPECT_EQ("0", user.at("mode"));
  EXPECT_EQ("1", user.at("flag"));

  // Groups 40 and 41 link to each other; 41 holds door 20 of area 0. The chain ends at
  // the repeated group, on a sub-node controller too.
  AreaDoorGroupRecord group{};
  group.linkHoliday = 41;
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 40, group));
  group.linkHoliday = 40;
  group.doorBits[20 / 8] = 1u << (20 % 8);
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 41, group));
  rec.doorGroup = 40;
  ASSERT_EQ(UserDownload::kInController, ToNode(21, rec));
  EXPECT_EQ("03", Dump(21).users.at(kAddress).at("doors"));
  EXPECT_EQ("OK", sim->Control("DOORS 0 32 21 20 22"));
  ASSERT_EQ(UserDownload::kInController, ToNode(32, rec));
  EXPECT_EQ("0002", Dump(32).users.at(kAddress).at("doors"));
}

TEST_F(UserDownloadTest, AddressesPastTheControllersCapacityCostOnlyTheQuery) {
  const struct {
    uint8_t node;
    uint32_t address;
    int result;
  } cases[] = {
      {19, 999, UserDownload::kInController}, {19, 1000, UserDownload::kFailed},   // family 9
      {30, 3071, UserDownload::kInController}, {30, 3072, UserDownload::kFailed},  // family 20
      {21, 1023, UserDownload::kInController}, {21, 1024, UserDownload::kFailed},  // family 11, model 0
  };
  for (const auto& c : cases) {
    UserRecord rec = Sample();
    EXPECT_EQ(c.result, ToNode(c.node, rec, true, c.address)) << int(c.node) << ":" << c.address;
    EXPECT_EQ(c.result == UserDownload::kInController, Dump(c.node).users.count(c.address) == 1);
  }
  EXPECT_EQ(2u, Bodies(19, 0x83).size() + Bodies(30, 0x83).size());
  EXPECT_EQ(2u, Bodies(19, 0x24).size());
  EXPECT_TRUE(prompts.texts.empty());
  EXPECT_TRUE(LogLines().empty());
  // Sub-node controllers take the installation's users.
  UserRecord rec = Sample();
  UserDownload download(Context(), 100);
  EXPECT_EQ(UserDownload::kFailed, download.ToNode(0, 32, 100, true, rec));
  EXPECT_TRUE(Bodies(32, 0x24).empty());
}

TEST_F(UserDownloadTest, AShortVersionReplyMeansModelZeroAndAShorterOneIsRefused) {
  // Family 10, code 0x88 (node 100) answering with 16 bytes: capacity 1024, model 0, so
  // no validity period follows.
  EXPECT_EQ("OK", sim->Control("REPLY A010" "6403" "0A" "00000000000000" "80" "646464" "88" "64"));
  UserRecord rec = Sample();
  ASSERT_EQ(UserDownload::kInController, ToNode(100, rec));
  EXPECT_TRUE(Dump(100).users.count(kAddress));
  EXPECT_TRUE(Bodies(100, 0x20).empty());
  EXPECT_TRUE(Dump(100).validity.empty());

  // 14 bytes: the controller is not what the table says, in log mode too.
  EXPECT_EQ("OK", sim->Control("REPLY A00E" "6403" "0A" "00000000000000" "80" "646464"));
  EXPECT_EQ(UserDownload::kFailed, ToNode(100, rec, true));
  EXPECT_EQ((std::vector<std::string>{"Got unknown response from Area:00-Node:100, Check LAN status or "
                                      "controller type, Please!"}),
            prompts.texts);
  EXPECT_EQ(1u, Bodies(100, 0x83).size());
}

TEST_F(UserDownloadTest, ADailyWindowSendsTheLongFrameWithTheBeginDate) {
  UserRecord rec = Sample();
  StoreU16Field(rec.tel2, "08:00-17:30");
  ASSERT_EQ(UserDownload::kInController, ToNode(32, rec));
  EXPECT_EQ("17090F0800111E", Dump(32).items.at("window 7"));
  EXPECT_EQ(1u, Bodies(32, 0x8B).size());
  StoreU16Field(rec.tel2, "0800-1730");
  ASSERT_EQ(UserDownload::kInController, ToNode(28, rec));  // family 18
  EXPECT_TRUE(Bodies(28, 0x8B).empty());
  EXPECT_EQ(1u, Bodies(28, 0x83).size());
}

TEST_F(UserDownloadTest, AWindowReadAsTwoTimesOfDayIsSentAndOneThatIsNoTimeIsToldAndNotSent) {
  // Numbers of one digit are read as they stand; 24:00 ends the window at the day's end.
  const struct {
    const char* tel2;
    const char* window;  // the window the controller keeps
  } sent[] = {{"08:00-24:00", "17090F08001800"}, {"08:00-17:3", "17090F08001103"}};
  for (const auto& c : sent) {
    UserRecord rec = Sample();
    StoreU16Field(rec.tel2, c.tel2);
    const size_t before = Bodies(32, 0x8B).size();
    ASSERT_EQ(UserDownload::kInController, ToNode(32, rec)) << c.tel2;
    EXPECT_EQ(before + 1, Bodies(32, 0x8B).size()) << c.tel2;
    EXPECT_EQ(c.window, Dump(32).items.at("window 7")) << c.tel2;
  }
  EXPECT_TRUE(Bodies(32, 0x83).empty());

  // Marks in place but no time of day: never the frame without a window (all day).
  const char* refused[] = {"25:00-17:30", "08:60-17:30", "08:00-24:30", "08:00-25:00", "ab:00-17:30"};
  std::vector<std::string> expectedLog;
  for (const char* tel2 : refused) {
    UserRecord rec = Sample();
    StoreU16Field(rec.tel2, tel2);
    const size_t windows = Bodies(28, 0x8B).size();
    EXPECT_EQ(UserDownload::kFailed, ToNode(28, rec)) << tel2;
    EXPECT_EQ(windows, Bodies(28, 0x8B).size()) << tel2;
    EXPECT_TRUE(Bodies(28, 0x83).empty()) << tel2;
    expectedLog.push_back(std::string("(00:028) The time window \"") + tel2 +
                          "\" of user 00007 is not a time of day; the user was not sent.");
  }
  EXPECT_EQ(expectedLog, LogLines());
  EXPECT_TRUE(prompts.texts.empty());
  // Without the log the operator is told in a box.
  UserRecord rec = Sample();
  StoreU16Field(rec.tel2, "08:60-17:30");
  EXPECT_EQ(UserDownload::kFailed, ToNode(28, rec, false));
  EXPECT_EQ((std::vector<std::string>{"The time window \"08:60-17:30\" of user 00007 is not a time of day; the user was not sent."}),
            prompts.texts);
  EXPECT_TRUE(Bodies(28, 0x83).empty());
}

TEST_F(UserDownloadTest, TheReadBackLogsAUserTheControllerKeptAsSent) {
  AppProfile().WriteProfileInt("Settings", "CardVerify", 1);
  UserRecord rec = Sample();
  ASSERT_EQ(UserDownload::kInController, ToNode(32, rec));
  EXPECT_EQ((std::vector<std::string>{"(00:032)  User:00007 UID Verify 101:1003 OK !"}), LogLines());
  EXPECT_EQ(1u, Bodies(32, 0x87).size());
}

TEST_F(UserDownloadTest, TheReadBackCatchesAControllerThatKeptAnotherCard) {
  AppProfile().WriteProfileInt("Settings", "CardVerify", 1);
  EXPECT_EQ("OK", sim->Control("MISSTORE 0 32 1"));
  // Two silent resends, then the operator is asked at every mismatch: Retry once, then
  // Cancel. The box asks in log mode too.
  prompts.answers = {IDRETRY, IDCANCEL};
  UserRecord rec = Sample();
  EXPECT_EQ(UserDownload::kFailed, ToNode(32, rec, true));
  EXPECT_EQ(4u, Bodies(32, 0x83).size());
  EXPECT_EQ(4u, Bodies(32, 0x87).size());
  const std::string box = "資料下載時發生錯誤 Controller:User (032:00007)\n";
  EXPECT_EQ((std::vector<std::string>{box, box}), prompts.texts);
  EXPECT_TRUE(LogLines().empty());

  // Without the read-back the same controller's wrong card goes unnoticed.
  AppProfile().WriteProfileInt("Settings", "CardVerify", 0);
  EXPECT_EQ(UserDownload::kInController, ToNode(32, rec, true));
  EXPECT_EQ(Num(7ull << 32 | 101u << 16 | 1002u), Dump(32).users.at(kAddress).at("card"));
}

TEST_F(UserDownloadTest, TheBeginDateTheSubNodeQueryAndTheReadBackAreSentOnce) {
  AppProfile().WriteProfileInt("Settings", "CardVerify", 1);
  // The controller refuses the command after the queued normal answers, once.
  const struct {
    uint8_t node;
    int normalAnswers;
    uint8_t code;    // the command refused
    int result;
    size_t bodies;   // of `code`
    size_t users;    // user bodies sent
    uint8_t userCode;
    const char* log;
  } cases[] = {
      // Family 10, model 0x88: the begin date fails on its first refusal.
      {100, 2, 0x20, UserDownload::kFailed, 1, 1, 0x83, "(00:100) Download MX152D begin date failed !"},
      // Sixteen sub-nodes: the doors' query fails on its first refusal.
      {101, 1, 0x12, UserDownload::kFailed, 1, 0, 0x83,
       "(00:101) Download failed (Upgrade f/w to Ver3.6 or later please !"},
      // A read-back with another status than 3 is a mismatch: the user is sent again.
      {32, 2, 0x87, UserDownload::kInController, 2, 2, 0x83, "(00:032)  User:00007 UID Verify 101:1003 OK !"},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.normalAnswers; ++i) ASSERT_EQ("OK", sim->Control("MISBEHAVE normal"));
    ASSERT_EQ("OK", sim->Control("MISBEHAVE status 0"));
    UserRecord rec = Sample();
    EXPECT_EQ(c.result, ToNode(c.node, rec, true)) << int(c.node);
    EXPECT_EQ(c.bodies, Bodies(c.node, c.code).size()) << int(c.node);
    EXPECT_EQ(c.users, Bodies(c.node, c.userCode).size()) << int(c.node);
    EXPECT_EQ(std::vector<std::string>{c.log}, LogLines()) << int(c.node);
    std::remove((data + "DownloadLog.txt").c_str());
  }
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(UserDownloadTest, FailuresOfQueryFamiliesAreLoggedInLogModeAndAskedOtherwise) {
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 30 2"));
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 32 2"));
  UserRecord rec = Sample();
  EXPECT_EQ(UserDownload::kFailed, ToNode(30, rec, true));
  EXPECT_EQ(UserDownload::kFailed, ToNode(32, rec, true));
  EXPECT_EQ((std::vector<std::string>{"(00:030) Download Error !", "(00:032) Download Error !"}), LogLines());
  EXPECT_TRUE(prompts.texts.empty());

  EXPECT_EQ(UserDownload::kFailed, ToNode(30, rec, false));
  EXPECT_EQ((std::vector<std::string>{"Can not get controller:(0.30) Version information"}), prompts.texts);
  EXPECT_EQ(2u, LogLines().size());

  // A plain family asks in log mode too.
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 10 2"));
  EXPECT_EQ(UserDownload::kFailed, ToNode(10, rec, true));
  EXPECT_EQ("資料下載時發生錯誤 Controller:User (010:00007)\n", prompts.texts.back());
  EXPECT_EQ(3u, Bodies(10, 0x33).size());
}

TEST_F(UserDownloadTest, SelectedNodesGetTheUserAndTheLogNamesEachOutcome) {
  NodeSelectionMap selection;
  for (int node : {17, 25, 30, 32}) selection.Select(0, node, true);
  table->area[0].NodeStatus[25] = 131;  // off line for the server
  EXPECT_EQ("OK", sim->Control("OFFLINE 0 30 1"));  // answers with status 0
  UserRecord rec = Sample();
  StoreU16Field(rec.alias, "Alice");
  UserDownload download(Context(), 50000);
  BeepRecorder beeps;
  ASSERT_TRUE(download.ToSelectedNodes(selection, true, kAddress, rec));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 10)"}) << "node 30's failure";

  EXPECT_EQ((std::vector<std::string>{
                "(00:017) Start Download !",
                "(00:025) Start Download !",
                "(00:025) Controller Off line, 25 download had skiped !",
                "(00:030) Start Download !",
                "(00:030) Download Error !",
                "(00:030) User 7 download failed on 00:030!",
                "(00:032) Start Download !",
            }),
            LogLines());
  EXPECT_TRUE(prompts.texts.empty());
  EXPECT_TRUE(Bodies(25, 0x24).empty() && Bodies(25, 0x33).empty());
  // After the user, the alias and begin date where the family keeps them.
  const ControllerDump seven = Dump(17);
  EXPECT_TRUE(seven.users.count(kAddress));
  EXPECT_EQ("416C696365202020202020", seven.items.at("alias 7"));
  EXPECT_EQ("5E79", seven.items.at("startdate 7"));
  EXPECT_EQ("17090F", Dump(32).items.at("startdate 7"));
  EXPECT_TRUE(Dump(32).users.count(kAddress));
}

TEST_F(UserDownloadTest, WithNoNodeSelectedEveryPolledNodeIsChosenAndStaysSelected) {
  for (int node = 1; node <= 254; ++node) table->area[0].PollNode[node] = 0;
  NodeSelectionMap selection;
  UserRecord rec = Sample();
  UserDownload download(Context(), 50000);
  EXPECT_FALSE(download.ToSelectedNodes(selection, true, kAddress, rec));
  EXPECT_EQ((std::vector<std::string>{"Please Select Target Controllers from Download Page first !"}), prompts.texts);
  EXPECT_TRUE(LogLines().empty());

  table->area[0].PollNode[10] = table->area[0].PollNode[22] = 1;
  ASSERT_TRUE(download.ToSelectedNodes(selection, true, kAddress, rec));
  EXPECT_TRUE(selection.Selected(0, 10) && selection.Selected(0, 22));
  EXPECT_FALSE(selection.Selected(0, 17));
  EXPECT_TRUE(Dump(10).users.count(kAddress) && Dump(22).users.count(kAddress));
  EXPECT_EQ(2u, LogLines().size());
}

TEST_F(UserDownloadTest, ALogThatCannotBeWrittenIsReportedOnce) {
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(dir.File("missing") + "/"));
  NodeSelectionMap selection;
  for (int node : {10, 22}) selection.Select(0, node, true);
  UserRecord rec = Sample();
  UserDownload download(Context(), 50000);
  ASSERT_TRUE(download.ToSelectedNodes(selection, true, kAddress, rec));
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find("DownloadLog.txt cannot be written"));
  EXPECT_TRUE(Dump(10).users.count(kAddress) && Dump(22).users.count(kAddress));
}

TEST_F(UserDownloadTest, ATryWithoutReplyLeavesNoEarlierReplyToRead) {
  ControllerCommandSender sender(*link, [](int) {});
  CommandRule query({3}, ReadsStatusOnly(), 1, 0);
  query.prompt = false;
  ASSERT_TRUE(sender.Send(0, {32, 0x24}, query));
  ASSERT_EQ(3, sender.ReplyByte(2));
  EXPECT_EQ("OK", sim->Control("SILENT 0 32 1"));
  EXPECT_FALSE(sender.Send(0, {32, 0x24}, query));
  EXPECT_EQ(0u, sender.ReplyLength());
  EXPECT_EQ(0, sender.ReplyByte(2));
}

}  // namespace
}  // namespace vigil::test
