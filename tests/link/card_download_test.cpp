// The card download to the stand-in's controllers: what each family's controller holds
// afterwards against the record store, the command batches and memory addresses in the
// frame log, and the failure paths with their prompts.
#include <gtest/gtest.h>

#include <cstdio>

#include "../datastore/record_fault_injection.h"
#include "download_fixture.h"

namespace vigil::test {
namespace {

std::string Num(uint64_t v) { return std::to_string(v); }

std::string Hex(uint32_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, v);
  return text;
}

std::string Date(unsigned y, unsigned m, unsigned d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02u", y % 100, m, d);
  return text;
}

// The doors a user of User() may pass: group 0 all, group 3 (through 7) all but 20,
// the own set all but 32.
bool Permitted(const UserRecord& rec, unsigned door) {
  if (rec.doorGroup == 0) return true;
  if (rec.doorGroup == 0xFF) return door != 32;
  return door != 20;
}

unsigned OwnZone(unsigned door) { return door % 60 + 1; }

class CardDownloadTest : public DownloadFixture {
 protected:
  // What the dump must show for user `u` at `node` (every door number is the node).
  DumpFields Expected(uint32_t u, uint8_t node) {
    const uint8_t family = FamilyOfNode(node);
    UserRecord rec = User(u);
    ApplyPinRule(rec);
    const bool own = rec.doorGroup == 0xFF;
    const bool door = Permitted(rec, node);
    const uint32_t card32 = uint32_t(rec.tag1) << 16 | rec.tag0;
    DumpFields f;
    f["pin"] = Num(rec.pinLow);
    if (family == 9) {
      f["card"] = Num(card32);
      f["mode"] = Num(door ? rec.accMode >> 6 : 0);
      return f;
    }
    if (family == 10 || family == 11 || family == 16 || family == 20 || family == 21) {
      f["card"] = Num(card32);
      f["mode"] = Num(door ? rec.accMode >> 6 : 0);
      f["zone"] = Num(rec.timeZone);
      f["doors"] = rec.doorGroup == 0 ? "FF" : door ? "03" : "00";
      f["flag"] = Num(rec.accFlags2 ? 1 : 0);
      return f;
    }
    if (family == 18 || family == 22) {
      const bool sixteen = node == 101;
      f["card"] = Num(uint64_t(rec.tag2) << 32 | card32);
      f["pin"] = Num((rec.pinCode & 0xFFFF) == rec.pinLow && rec.pinCode <= 99999999u ? rec.pinCode : rec.pinLow);
      f["mode"] = Num(rec.accMode);
      f["zone"] = Num(own ? OwnZone(node) : rec.timeZone);
      f["zone1"] = Num(own ? OwnZone(node) : rec.timeZone);
      f["level"] = Num(rec.accLevel);
      f["end"] = Date(rec.endYear, rec.endMonth, rec.endDay);
      f["doors"] = rec.doorGroup == 0 ? "FFFF" : !door ? "0000" : sixteen ? "FFFF" : "000F";
      f["flag"] = Num(rec.accFlags2 ? 1 : 0);
      return f;
    }
    // 0x29 records; users with their own set get the door map's form where the family
    // takes one in 0x29 records.
    const bool mapped = own && family >= 5 && family != 13;
    f["card"] = Num(card32);
    f["mode"] = Num(rec.accMode);
    f["group"] = Num(mapped ? (door ? 255 : 254) : rec.doorGroup);
    f["zone"] = Num(mapped ? OwnZone(node) : rec.timeZone);
    f["level"] = Num(rec.accLevel);
    f["end"] = Date(rec.endYear, rec.endMonth, rec.endDay);
    return f;
  }
};

std::vector<uint8_t> AllNodes() {
  std::vector<uint8_t> nodes;
  for (int family = 0; family <= 22; ++family) {
    if (family != 14) nodes.push_back(static_cast<uint8_t>(10 + family));
  }
  for (const auto& special : kSpecialNodes) nodes.push_back(static_cast<uint8_t>(special[0]));
  return nodes;
}

TEST_F(CardDownloadTest, EveryFamilyHoldsTheStoredUsersAfterTheDownload) {
  WriteUsers(42);
  for (uint8_t node : AllNodes()) {
    SCOPED_TRACE("node " + std::to_string(node));
    const uint8_t family = FamilyOfNode(node);
    ASSERT_EQ(1, DownloadCards(node, 1, 40));
    const ControllerDump dump = Dump(node);
    ASSERT_EQ(40u, dump.users.size());
    for (uint32_t u = 1; u <= 40; ++u) {
      SCOPED_TRACE("user " + std::to_string(u));
      ASSERT_TRUE(dump.users.count(u));
      for (const auto& [key, value] : Expected(u, node)) EXPECT_EQ(value, dump.users.at(u).at(key)) << key;
    }
    // Anti-passback: the range's bits, or one reset of the whole table.
    if (family <= 8 || family == 12 || family == 13 || family == 15 || family == 17 || family == 19) {
      EXPECT_EQ(1, dump.apbTableResets);
    } else if (family == 18) {
      // A range starting inside a byte goes out in the short form, which the
      // controller applies to whole bytes.
      EXPECT_EQ("0-39", dump.apb);
    } else {
      EXPECT_EQ("1-40", dump.apb);
    }
    // Site codes in the order the users brought them (user 1 has 101).
    if (family <= 9) {
      EXPECT_EQ((std::map<int, uint32_t>{{0, 101}, {1, 102}, {2, 100}}), dump.siteCodes);
    } else {
      EXPECT_TRUE(dump.siteCodes.empty());
    }
    // Door maps of the users with their own set on the control-panel families.
    if (family == 3 || family == 4 || family == 13) {
      EXPECT_EQ(8u, dump.doorMaps.size());
      for (const auto& [u, map] : dump.doorMaps) {
        EXPECT_EQ(1u, u % 5);
        EXPECT_EQ("FFFF", map.at("doors"));
        std::string zones;
        for (int i = 0; i < 16; ++i) zones += Hex(OwnZone(node), 2);
        EXPECT_EQ(zones, map.at("zones"));
      }
    } else {
      EXPECT_TRUE(dump.doorMaps.empty());
    }
    // Per-door zones of the own-set users on the sixteen-door controller.
    EXPECT_EQ(node == 101 ? 8u : 0u, dump.zones.size());
    // Validity periods on the family 10 controller of code 0x88.
    if (node == 100) {
      ASSERT_EQ(40u, dump.validity.size());
      for (uint32_t u = 1; u <= 40; ++u) {
        const UserRecord rec = User(u);
        EXPECT_EQ(Date(rec.beginYear, rec.beginMonth, rec.beginDay), dump.validity.at(u).at("begin"));
        EXPECT_EQ(Date(rec.endYear, rec.endMonth, rec.endDay), dump.validity.at(u).at("end"));
      }
    } else {
      EXPECT_TRUE(dump.validity.empty());
    }
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_EQ("----  100%  ----", progress.phases.back());
}

// Counts of the 0x29 commands sent to a node (body byte 4).
std::vector<int> BatchCounts(const std::vector<std::string>& bodies) {
  std::vector<int> counts;
  for (const std::string& body : bodies) counts.push_back(std::stoi(body.substr(8, 2), nullptr, 16));
  return counts;
}

TEST_F(CardDownloadTest, BatchesFollowTheFamilyLimitsAndOwnSetUsers) {
  WriteUsers(32);
  // Family 0: 7 users go out as 3, 3 and 1 records, the first at address 1.
  ASSERT_EQ(1, DownloadCards(10, 1, 7));
  const auto family0 = Bodies(10, 0x29);
  EXPECT_EQ((std::vector<int>{3, 3, 1}), BatchCounts(family0));
  EXPECT_EQ("0001", family0.at(0).substr(4, 4));
  EXPECT_EQ("0007", family0.at(2).substr(4, 4));

  // Family 12 with no own-set user: 30 users as 12, 12 and 6.
  for (uint32_t u = 1; u <= 30; ++u) {
    UserRecord rec = User(u);
    rec.doorGroup = 3;
    WriteUser(u, rec);
  }
  ASSERT_EQ(1, DownloadCards(22, 1, 30));
  EXPECT_EQ((std::vector<int>{12, 12, 6}), BatchCounts(Bodies(22, 0x29)));

  // Family 6 where only user 5 has its own set: 1-4, 5 alone, then 6 onwards; then the
  // door map of user 5 alone.
  UserRecord five = User(5);
  five.doorGroup = 0xFF;
  WriteUser(5, five);
  ASSERT_EQ(1, DownloadCards(16, 1, 20));
  const auto family6 = Bodies(16, 0x29);
  EXPECT_EQ((std::vector<int>{4, 1, 12, 3, 1}), BatchCounts(family6));
  EXPECT_EQ("0005", family6.at(1).substr(4, 4));
  EXPECT_EQ("0006", family6.at(2).substr(4, 4));
  EXPECT_EQ("0005", family6.at(4).substr(4, 4));  // the door map
}

TEST_F(CardDownloadTest, Family9WritesEachUserIntoItsCardMemoryPage) {
  WriteUsers(30);
  ASSERT_EQ(1, DownloadCards(19, 23, 26));
  std::vector<std::string> addresses;
  for (const std::string& body : Bodies(19, 0x20)) {
    if (body.substr(8, 2) == "05") addresses.push_back(body.substr(4, 4));
  }
  // 25 users of 5 bytes in each 128-byte page: user 24 at 0x00F8, user 25 at 0x0100.
  EXPECT_EQ((std::vector<std::string>{"00F3", "00F8", "0100", "0105"}), addresses);
  // The site-code map: 12 writes of 8 bytes from 0x0020.
  std::vector<std::string> siteWrites;
  for (const std::string& body : Bodies(19, 0x20)) {
    if (body.substr(8, 2) == "08") siteWrites.push_back(body.substr(4, 4));
  }
  ASSERT_EQ(12u, siteWrites.size());
  EXPECT_EQ("0020", siteWrites.front());
  EXPECT_EQ("0078", siteWrites.back());
}

TEST_F(CardDownloadTest, AntiPassbackBitsAreWrittenPageByPage) {
  // Family 9, range 1 to 999: the first partial byte is read, changed and written back
  // with the rest of its page; then whole pages.
  ASSERT_EQ(1, DownloadCards(19, 1, 999));
  const auto reads = Bodies(19, 0x12);
  ASSERT_EQ(1u, reads.size());
  EXPECT_EQ("1312148010", reads[0]);
  std::vector<std::string> writes;
  for (const std::string& body : Bodies(19, 0x20)) {
    const std::string address = body.substr(4, 4);
    if (address >= "1480" && address < "1500") writes.push_back(address + ":" + body.substr(8, 2));
  }
  EXPECT_EQ((std::vector<std::string>{"1480:10", "1490:10", "14A0:10", "14B0:10", "14C0:10", "14D0:10",
                                      "14E0:10", "14F0:0D"}),
            writes);
  EXPECT_EQ("FEFF", Bodies(19, 0x20).front().substr(10, 4));
  EXPECT_EQ("1-999", Dump(19).apb);

  // Family 22: one range command; family 18 range 8 to 11: the short form, n = 1.
  ASSERT_EQ(1, DownloadCards(32, 1, 100));
  EXPECT_EQ((std::vector<std::string>{"2086010001" "0064"}), Bodies(32, 0x86));
  ASSERT_EQ(1, DownloadCards(28, 8, 11));
  EXPECT_EQ((std::vector<std::string>{"1CA4" "00006001" "00" "01"}), Bodies(28, 0xA4));
}

TEST_F(CardDownloadTest, TheControllerCodeWidensTheFamily10Range) {
  WriteUsers(3);
  uint32_t last = 0;
  ASSERT_EQ(1, DownloadCards(20, 1020, 1100, &last));
  EXPECT_EQ(1023u, last);
  ASSERT_EQ(1, DownloadCards(102, 1020, 1100, &last));
  EXPECT_EQ(1100u, last);
  // A first address past the capacity sends nothing at all.
  const size_t frames = sim->LogLines("FRAME ").size();
  EXPECT_EQ(0, DownloadCards(20, 1025, 1100));
  EXPECT_EQ(frames, sim->LogLines("FRAME ").size());
}

struct FailureCase {
  const char* name;
  uint8_t node;
  const char* control;   // the misbehaviour, "%d" taking the node
  const char* message;
  int result;
};

class CardDownloadFailureTest : public CardDownloadTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CardDownloadFailureTest, EndsTheControllerWithItsMessageAndSendsNoUser) {
  const FailureCase& c = GetParam();
  WriteUsers(10);
  char control[64];
  std::snprintf(control, sizeof control, c.control, c.node);
  ASSERT_EQ("OK", sim->Control(control));
  EXPECT_EQ(c.result, DownloadCards(c.node, 1, 9));
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(c.message, prompts.texts[0]);
  EXPECT_TRUE(Dump(c.node).users.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CardDownloadFailureTest,
    ::testing::Values(
        FailureCase{"OffLineQuery", 20, "OFFLINE 0 %d 1", "資料下載時發生錯誤:Get Controller Information", -1},
        FailureCase{"NoReplyQuery", 15, "SILENT 0 %d 1", "資料下載時發生錯誤:Get Controller Information", -1},
        FailureCase{"PanelWrongStatus", 13, "NODESTATUS 0 %d 1", "資料下載時發生錯誤:Get Control Panel Parameters", -1},
        FailureCase{"AntiPassbackWrongStatus", 10, "NODESTATUS 0 %d 2", "資料下載時發生錯誤:Update Inti-passback", 0},
        FailureCase{"OldFirmware", 20, "FIRMWARE 0 %d 65", "Update MX-469H F/W to Vsersion 4.2 or later, Please !", -1},
        FailureCase{"OldSubNodeFirmware", 101, "FIRMWARE 0 %d 54", "Update F/W to Version 3.7 build 161027 or later, Please !", -1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CardDownloadTest, RetryAfterTheControllerRecoversCompletesTheDownload) {
  WriteUsers(10);
  ASSERT_EQ("OK", sim->Control("OFFLINE 0 20 1"));
  prompts.answers = {IDRETRY};
  prompts.beforeAnswer = [this](size_t) { sim->Control("OFFLINE 0 20 0"); };
  EXPECT_EQ(1, DownloadCards(20, 1, 9));
  EXPECT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(3, pauses);  // one pause after each failed try
  EXPECT_EQ(9u, Dump(20).users.size());
}

TEST_F(CardDownloadTest, UnreadableUsersAreSkippedAndReportedNeverSentAsZeroRecords) {
  WriteUsers(10);
  // Family 21 and the 0x29 families would send a zeroed record in their place.
  for (uint8_t node : {uint8_t(31), uint8_t(10), uint8_t(32)}) {
    SCOPED_TRACE("node " + std::to_string(node));
    prompts.texts.clear();
    {
      ReadFault fault(data + "Default.usr", 4 * kUserRecordSize);
      ASSERT_EQ(1, DownloadCards(node, 1, 6));
    }
    const ControllerDump dump = Dump(node);
    EXPECT_EQ(3u, dump.users.size());
    for (const auto& [u, fields] : dump.users) EXPECT_LT(u, 4u);
    ASSERT_EQ(1u, prompts.texts.size());
    EXPECT_NE(std::string::npos, prompts.texts[0].find("To Lobby:0" + std::to_string(node)));
    EXPECT_NE(std::string::npos, prompts.texts[0].find("3 user records could not be read"));
    EXPECT_NE(std::string::npos, prompts.texts[0].find("4, 5, 6"));
  }
}

}  // namespace
}  // namespace vigil::test
