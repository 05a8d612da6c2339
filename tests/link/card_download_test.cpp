// The card download to the stand-in's controllers: what each family's controller holds
// afterwards against the record store, the command batches and memory addresses in the
// frame log, and the failure paths with their prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>

#include "../datastore/record_fault_injection.h"
#include "card_download_checks.h"
#include "datastore/records/record_door_group.h"
#include "link/family_codes.h"
#include "resources/string_table.h"

namespace vigil::test {
namespace {

TEST_F(CardDownloadTest, EveryFamilyHoldsTheStoredUsersAfterTheDownload) { CheckEveryFamily(); }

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

  // A first user with its own set goes alone on family 12 but not on family 13, whose
  // door maps travel in commands of their own.
  UserRecord one = User(1);
  one.doorGroup = 0xFF;
  WriteUser(1, one);
  five.doorGroup = 3;
  WriteUser(5, five);
  ASSERT_EQ(1, DownloadCards(23, 1, 30));
  EXPECT_EQ((std::vector<int>{12, 12, 6}), BatchCounts(Bodies(23, 0x29)));
  EXPECT_EQ(1u, Bodies(23, 0x57).size());
  const size_t family12Before = Bodies(22, 0x29).size();
  ASSERT_EQ(1, DownloadCards(22, 1, 30));
  const auto family12 = Bodies(22, 0x29);
  EXPECT_EQ((std::vector<int>{1, 12, 12, 5, 1}),
            BatchCounts(std::vector<std::string>(family12.begin() + static_cast<long>(family12Before), family12.end())));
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

TEST_F(CardDownloadTest, ValidityPeriodsAndSiteCodeMapsGoOutInTheirBlocks) {
  WriteUsers(21);
  // Family 10 of code 0x88, users 5 to 20: writes for 5-7, 8-15 and 16-20.
  ASSERT_EQ(1, DownloadCards(100, 5, 20));
  std::vector<std::string> writes;
  for (const std::string& body : Bodies(100, 0x20)) {
    if (body.substr(4, 4) < "3900") continue;  // anti-passback bits
    writes.push_back(body.substr(4, 4) + ":" + body.substr(8, 2));
    EXPECT_EQ(2u * 37, body.size());
  }
  EXPECT_EQ((std::vector<std::string>{"3914:0C", "3920:20", "3940:14"}), writes);
  // Family 3: the whole table of 200 entries in 50 commands; family 12: none.
  ASSERT_EQ(1, DownloadCards(13, 1, 5));
  const auto siteCommands = Bodies(13, 0x26);
  ASSERT_EQ(50u, siteCommands.size());
  EXPECT_EQ("0D26C404", siteCommands.back().substr(0, 8));
  ASSERT_EQ(1, DownloadCards(22, 1, 5));
  EXPECT_TRUE(Bodies(22, 0x26).empty());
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

// Each memory-mapped family resets the bits of its own area with its own page size: the
// addresses and lengths of the reads of partial bytes and of every write, and the range
// the controller holds afterwards. A write never crosses a page boundary.
struct AntiPassbackPaging {
  const char* what;
  uint8_t node;  // 10 + family
  uint32_t first, last;
  std::vector<std::string> reads, writes;  // "address:count"
};

std::vector<std::string> AddressesAndCounts(const std::vector<std::string>& bodies, const std::string& from,
                                            const std::string& to) {
  std::vector<std::string> out;
  for (const std::string& body : bodies) {
    const std::string address = body.substr(4, 4);
    if (address >= from && address < to) out.push_back(address + ":" + body.substr(8, 2));
  }
  return out;
}

TEST_F(CardDownloadTest, AntiPassbackPagesOfEveryMemoryMappedFamily) {
  std::vector<std::string> twelvePages;
  for (int page = 0; page < 12; ++page) {
    char item[16];
    std::snprintf(item, sizeof item, "%04X:20", 0x6280 + 32 * page);
    twelvePages.push_back(item);
  }
  const AntiPassbackPaging cases[] = {
      {"family 10, users 8-15: one whole byte", 20, 8, 15, {}, {"2181:01"}},
      {"family 11, users 1-600: a read page, a whole page, a short run, a last bit", 21, 1, 600,
       {"2180:20", "21CB:01"}, {"2180:20", "21A0:20", "21C0:0B", "21CB:01"}},
      {"family 16, users 250-260: partial bytes on both sides of a page end", 26, 250, 260,
       {"219F:01", "21A0:01"}, {"219F:01", "21A0:01"}},
      {"family 20, users 0-3071: twelve pages of 32 bytes", 30, 0, 3071, {}, twelvePages},
      {"family 21, users 248-519: the run stops at each page end", 31, 248, 519, {},
       {"629F:01", "62A0:20", "62C0:01"}},
      {"family 9, users 120-135: 16-byte pages", 19, 120, 135, {}, {"148F:01", "1490:01"}},
  };
  for (const AntiPassbackPaging& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t readsBefore = Bodies(c.node, 0x12).size(), writesBefore = Bodies(c.node, 0x20).size();
    ASSERT_EQ(1, DownloadCards(c.node, c.first, c.last));
    const auto reads = Bodies(c.node, 0x12), writes = Bodies(c.node, 0x20);
    const std::string from = c.node == 19 ? "1480" : c.node >= 30 ? "6280" : "2180";
    const std::string to = c.node == 19 ? "1500" : c.node >= 30 ? "6400" : "2300";
    EXPECT_EQ(c.reads, AddressesAndCounts({reads.begin() + long(readsBefore), reads.end()}, from, to));
    EXPECT_EQ(c.writes, AddressesAndCounts({writes.begin() + long(writesBefore), writes.end()}, from, to));
    EXPECT_EQ(std::to_string(c.first) + "-" + std::to_string(c.last), Dump(c.node).apb);
  }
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

// A range that starts at the capacity (a controller of capacity 0 with the range from
// user 0) holds no user the controller can take: the query runs, no user record and no
// anti-passback command goes out, the site-code map still does (every entry free), and
// the download is done.
TEST_F(CardDownloadTest, ARangeFromTheCapacityOnSendsTheQueryAndAnEmptySiteCodeMap) {
  WriteUsers(3);
  const struct {
    const char* what;
    uint8_t node;
    uint32_t capacity, first;
    uint8_t query;  // 0: the family asks nothing
    uint8_t siteCode;
    size_t siteCommands;
  } cases[] = {
      {"family 0, capacity 0", 10, 0, 0, 0, 0x26, 25},
      {"family 3, capacity 0", 13, 0, 0, 0x12, 0x26, 50},
      {"family 9, capacity 0", 19, 0, 0, 0x24, 0x20, 12},
      {"family 0, first address 5000 of 5000", 10, 5000, 5000, 0, 0x26, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = sim->LogLines("FRAME ");
    CardDownload download(Context(), 0, c.node, FamilyOfNode(c.node), c.capacity, c.first, c.first + 10);
    EXPECT_EQ(1, download.Run());
    const std::vector<std::string> all = sim->LogLines("FRAME ");
    std::vector<uint8_t> commands;
    size_t siteCommands = 0;
    for (size_t i = before.size(); i < all.size(); ++i) {
      const uint8_t node = uint8_t(std::stoi(all[i].substr(4, 2), nullptr, 16));
      const uint8_t code = uint8_t(std::stoi(all[i].substr(6, 2), nullptr, 16));
      ASSERT_EQ(node, c.node);
      if (commands.empty() || commands.back() != code) commands.push_back(code);
      if (code != c.siteCode) continue;
      ++siteCommands;
      // After the command's head (node, code, index and count; or node, code, address
      // and length) every site code is 0.
      const size_t head = 4 + (code == 0x26 ? 8 : 10);
      EXPECT_EQ(std::string(all[i].size() - head, '0'), all[i].substr(head)) << all[i];
    }
    std::vector<uint8_t> expected;
    if (c.query) expected.push_back(c.query);
    expected.push_back(c.siteCode);
    EXPECT_EQ(expected, commands);
    EXPECT_EQ(c.siteCommands, siteCommands);
    EXPECT_EQ(0u, Dump(c.node).users.size());
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The door-map phase walks the range, a read, a step and every tenth user a "DoorMap"
// caption per user, also above 50,000 users, where it sends no door map.
TEST_F(CardDownloadTest, TheDoorMapPhaseWalksTheRangeAndAbove50000UsersSendsNothing) {
  WriteUsers(31);  // own sets: users 1, 6, 11, 16, 21 and 26
  // The steps of the door-map phase: from its mark of 40 to the site-code map's range.
  struct DoorMapWalk : ProgressRecorder {
    void SetPhase(const wxString& text) override {
      if (text.Contains("DoorMap")) ++captions;
    }
    void SetStepRange(int, int high) override {
      if (high == 100 && doorMapSteps < 0) doorMapSteps = steps;
    }
    void SetStepPos(int p) override {
      if (p == 40) steps = 0;
    }
    void StepIt() override { ++steps; }
    int steps = 0, doorMapSteps = -1, captions = 0;
  };
  const struct {
    int maxUsers;
    size_t doorMaps;
  } cases[] = {{50000, 6}, {60000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxUsers);
    store.m_nMaxUsers = c.maxUsers;
    DoorMapWalk walk;
    const size_t before = Bodies(13, 0x57).size();
    CardDownload download(DownloadContext{*link, store, *table, walk, [](int) {}, clock}, 0, 13, 3,
                          FamilyCardCapacity(3, uint32_t(c.maxUsers)), 0, 30);
    EXPECT_EQ(1, download.Run());
    EXPECT_EQ(c.doorMaps, Bodies(13, 0x57).size() - before);
    EXPECT_EQ(31, walk.doorMapSteps);
    EXPECT_EQ(4, walk.captions) << "users 0, 10, 20 and 30";
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

struct FailureCase {
  const char* name;
  uint8_t node;
  const char* control;   // the misbehaviour, "%d" taking the node
  const char* message;
  int result;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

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
  for (uint8_t node : {uint8_t(31), uint8_t(10), uint8_t(32), uint8_t(100)}) {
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
    char target[32];
    std::snprintf(target, sizeof target, "To Lobby:%03d", node);
    EXPECT_NE(std::string::npos, prompts.texts[0].find(target));
    EXPECT_NE(std::string::npos, prompts.texts[0].find("3 user records could not be read"));
    EXPECT_NE(std::string::npos, prompts.texts[0].find("4, 5, 6"));
    // The validity dates of the family 10 controller: users 1 to 3 only.
    if (node == 100) {
      EXPECT_EQ(3u, dump.validity.size());
      EXPECT_FALSE(dump.validity.count(4));
    }
  }
}

// The card phase's caption names the first user of the command about to go out, once
// that user lies more than 10 past the one named last (the first time past 0), and it
// is shown before that command is sent.
TEST_F(CardDownloadTest, TheCardCaptionNamesTheFirstUserOfACommandBeforeItGoesOut) {
  WriteUsers(41);
  struct FramesAtCaption : ProgressRecorder {
    std::function<size_t()> frames;
    std::vector<std::pair<std::string, size_t>> captions;  // caption, user frames sent before it
    void SetPhase(const wxString& text) override {
      ProgressRecorder::SetPhase(text);
      if (text.StartsWith(LoadResString(10023) + "  ")) captions.emplace_back(text.utf8_string(), frames());
    }
  };
  const struct {
    const char* what;
    uint8_t node, code;
    std::vector<unsigned> users;  // named by the captions
    std::vector<size_t> framesBefore;
  } cases[] = {
      {"family 0, three users a command", 10, 0x29, {13, 25, 37}, {4, 8, 12}},
      {"family 3, twelve users a command", 13, 0x29, {13, 25, 37}, {1, 2, 3}},
      {"family 10, one user a command", 20, 0x83, {11, 22, 33}, {10, 21, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramesAtCaption recorder;
    const uint8_t node = c.node, code = c.code;
    recorder.frames = [this, node, code] { return Bodies(node, code).size(); };
    const uint8_t family = FamilyOfNode(c.node);
    CardDownload download(DownloadContext{*link, store, *table, recorder, [](int) {}, clock}, 0, c.node, family,
                          FamilyCardCapacity(family, uint32_t(store.m_nMaxUsers)), 1, 40);
    ASSERT_EQ(1, download.Run());
    ASSERT_EQ(c.users.size(), recorder.captions.size());
    for (size_t i = 0; i < c.users.size(); ++i) {
      const std::string& caption = recorder.captions[i].first;
      char number[16];
      std::snprintf(number, sizeof number, "  %05u    ", c.users[i]);
      const std::string head = LoadResString(10023).utf8_string() + number + "(Time Used:";
      EXPECT_EQ(head, caption.substr(0, head.size())) << caption;
      // Minutes and seconds, two digits each, and the closing bracket.
      const std::string tail = caption.substr(std::min(caption.size(), head.size()));
      ASSERT_EQ(6u, tail.size()) << caption;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(tail[0])) && std::isdigit(static_cast<unsigned char>(tail[1])) &&
                  tail[2] == ':' && std::isdigit(static_cast<unsigned char>(tail[3])) &&
                  std::isdigit(static_cast<unsigned char>(tail[4])) && tail[5] == ')')
          << caption;
      EXPECT_EQ(c.framesBefore[i], recorder.captions[i].second) << caption;
    }
  }
}

// A group's link byte carries the holiday flag in bit 7: the chain follows bits 0-6, so a
// group linked to group 7 with its holiday flag set passes the doors of group 7; a chain
// that comes back to a group it met ends there, without doors.
TEST_F(CardDownloadTest, DoorGroupChainsFollowTheLinkWithoutTheHolidayFlagAndEndAtARepeatedGroup) {
  WriteUsers(4);
  const struct {
    const char* what;
    uint8_t group;
    std::vector<std::pair<unsigned, uint8_t>> links;  // group, link byte (no doors of their own)
    const char* doors;                                // of a family 11 record
  } cases[] = {
      {"5 links to 7 with the holiday flag", 5, {{5, 0x80 | 7}}, "03"},
      {"8 and 9 link to each other", 8, {{8, 9}, {9, 0x80 | 8}}, "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [group, link] : c.links) {
      AreaDoorGroupRecord rec{};
      rec.linkHoliday = link;
      ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, group, rec));
    }
    store.ForgetAreaDoorGroup();
    UserRecord rec = User(2);
    rec.doorGroup = c.group;
    WriteUser(2, rec);
    ASSERT_EQ(1, DownloadCards(21, 2, 2));
    const ControllerDump dump = Dump(21);
    ASSERT_TRUE(dump.users.count(2));
    EXPECT_EQ(c.doors, dump.users.at(2).at("doors"));
    EXPECT_EQ(c.doors == std::string("00") ? "0" : std::to_string(rec.accMode >> 6), dump.users.at(2).at("mode"));
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// Without door names for every area, door rights come from the door bits and zones of
// area 1, whatever the controller's area: those of area 0 give no door.
TEST_F(CardDownloadTest, WithoutHugeDoorGroupsTheRightsComeFromArea1) {
  store.m_bHugeDoorGroupMode = 0;
  WriteUsers(4);
  AreaDoorGroupRecord area1{}, area0{};
  area1.doorBits[32 + 21 / 8] = uint8_t(1u << (21 % 8));
  for (int b = 0; b < 32; ++b) area0.doorBits[b] = 0xFF;
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 9, area1));
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 10, area0));
  store.ForgetAreaDoorGroup();
  for (const auto& [group, doors] : {std::pair<uint8_t, const char*>{9, "03"}, {10, "00"}}) {
    SCOPED_TRACE(int(group));
    UserRecord rec = User(2);
    rec.doorGroup = group;
    WriteUser(2, rec);
    ASSERT_EQ(1, DownloadCards(21, 2, 2));
    EXPECT_EQ(doors, Dump(21).users.at(2).at("doors"));
  }
  // A user's own set: the doors and zones of area 1 (node 32 has zone 9 there).
  UserRecord own = User(3);
  own.doorGroup = 0xFF;
  ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, 3, own));
  UserDoorGroupSet* set = store.GetUserDoorGroupSet(store.m_odbc, 3);
  std::memset(set, 0, sizeof *set);
  for (int b = 0; b < 32; ++b) set->doorBits[b] = 0xFF;
  for (int d = 0; d < 256; ++d) set->zone[d] = 5;
  set->doorBits[32 + 32 / 8] = uint8_t(1u << (32 % 8));
  set->zone[256 + 32] = 9;
  ASSERT_EQ(1, store.SaveUserDoorGroupSet(store.m_odbc));
  ASSERT_EQ(1, DownloadCards(32, 3, 3));
  const DumpFields user = Dump(32).users.at(3);
  EXPECT_EQ("000F", user.at("doors"));
  EXPECT_EQ("9", user.at("zone"));
  EXPECT_EQ("9", user.at("zone1"));
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A card record command refused three times brings the download's prompt alone (no
// suffix), one box; Cancel ends the controller's download with 0, before the site-code
// map; Retry gives three more tries.
TEST_F(CardDownloadTest, ARefusedCardCommandPromptsAloneAndCancelLeavesTheLaterPhasesUndone) {
  WriteUsers(8);
  const struct {
    const char* what;
    std::deque<int> answers;
    int refusals;
    int result;
    size_t users, siteCommands;
  } cases[] = {
      {"cancel", {IDCANCEL}, 3, 0, 0, 0},
      {"retry", {IDRETRY}, 4, 1, 7, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.texts.clear();
    prompts.answers = c.answers;
    // Family 0: the anti-passback reset goes first, then the card records.
    ASSERT_EQ("OK", sim->Control("MISBEHAVE normal"));
    for (int i = 0; i < c.refusals; ++i) ASSERT_EQ("OK", sim->Control("MISBEHAVE status 0"));
    const size_t siteBefore = Bodies(10, 0x26).size();
    EXPECT_EQ(c.result, DownloadCards(10, 1, 7));
    ASSERT_EQ(1u, prompts.texts.size());
    EXPECT_EQ(LoadResString(10018).utf8_string(), prompts.texts[0]);
    EXPECT_EQ(c.siteCommands, Bodies(10, 0x26).size() - siteBefore);
    EXPECT_EQ(c.users, Dump(10).users.size());
  }
}

// The slot of user `u`'s own set in the door-map file at `path`, as its index holds it.
int32_t DoorMapSlot(const std::string& path, uint32_t u) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(kDoorMapIndexOffset + 4 * u));
  int32_t slot = -1;
  file.read(reinterpret_cast<char*>(&slot), sizeof slot);
  return slot;
}

// Users whose own set the read-ahead could not read (the door-map file failing from
// user 21's set on) are read again after the pass, once the file reads again: each run of
// them goes out in batches that end with the run, so every user goes out once, none of
// those the pass sent a second time (0x29 records of family 3, counted 0x83 batches of
// family 18).
TEST_F(CardDownloadTest, UsersReadAgainGoOutInBatchesThatEndWithTheirRun) {
  WriteUsers(31);  // own sets: users 1, 6, 11, 16, 21, 26
  const std::string doorMap = data + "Default.usrDoorMap";
  const int32_t firstFailing = std::min(DoorMapSlot(doorMap, 21), DoorMapSlot(doorMap, 26));
  for (uint32_t u : {1u, 6u, 11u, 16u}) {
    const int32_t slot = DoorMapSlot(doorMap, u);
    ASSERT_TRUE(slot >= 0 && slot < firstFailing) << "user " << u << ": slot " << slot;
  }
  const struct {
    uint8_t node, code;
    size_t countAt;  // where the body's hex text holds the batch's count
  } cases[] = {{13, 0x29, 8}, {28, 0x83, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.node));
    prompts.texts.clear();
    auto fault = std::make_unique<ReadFault>(doorMap,
                                             kDoorMapRecordsOffset + uint64_t(firstFailing) * sizeof(UserDoorGroupSet));
    int failedReads = 0;
    CaptionHook hook(LoadResString(10023).utf8_string() + "  000", [&] {
      failedReads = fault->Hits();
      fault.reset();
    });
    const uint8_t family = FamilyOfNode(c.node);
    CardDownload download(DownloadContext{*link, store, *table, hook, [](int) {}, clock}, 0, c.node, family,
                          FamilyCardCapacity(family, static_cast<uint32_t>(store.m_nMaxUsers)), 1, 30);
    EXPECT_EQ(1, download.Run());
    fault.reset();
    EXPECT_GT(failedReads, 0) << "the pass read the sets while the file failed";
    EXPECT_TRUE(download.UnreadableUsers().empty());
    EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
    int carried = 0;
    for (const std::string& body : Bodies(c.node, c.code)) carried += std::stoi(body.substr(c.countAt, 2), nullptr, 16);
    EXPECT_EQ(30, carried);
    EXPECT_EQ(30u, Dump(c.node).users.size());
  }
}

}  // namespace
}  // namespace vigil::test
