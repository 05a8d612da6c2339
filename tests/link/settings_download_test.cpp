// The clock, time-zone, door-group, holiday and alias downloads to the stand-in's
// controllers, and the sweep of a download over the selected nodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "../datastore/record_fault_injection.h"
#include "datastore/records/record_time_zone.h"
#include "download_fixture.h"
#include "link/download/controller_downloads.h"
#include "link/download/small_downloads.h"
#include "resources/string_table.h"

namespace vigil::test {
namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

using SettingsDownloadTest = DownloadFixture;

// The selection of `nodes` of area 0, its flags recomputed.
NodeSelectionMap AreaZeroSelection(const AreaNodeTable& table, std::initializer_list<int> nodes) {
  NodeSelectionMap map;
  for (const int node : nodes) map.Select(0, node, true);
  map.Recompute(table);
  return map;
}

// The downloads with the user range `first` to `last`.
ControllerDownloads RangeDownloads(const DownloadContext& context, uint32_t first, uint32_t last) {
  ControllerDownloads downloads(context);
  downloads.m_firstUser = first;
  downloads.m_lastUser = last;
  return downloads;
}

TEST_F(SettingsDownloadTest, TheClockCarriesTheAreasShiftAndOneMoreSecond) {
  state.m_timeShift[0] = -8;
  std::tm local{};
  local.tm_year = 124, local.tm_mon = 2, local.tm_mday = 1;
  local.tm_hour = 7, local.tm_min = 59, local.tm_sec = 59, local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  clock = [at] { return at; };
  ASSERT_EQ(1, DownloadTime(Context(), 0, 10));  // family 0: command 0x28
  ASSERT_EQ(1, DownloadTime(Context(), 0, 20));  // family 10: command 0x23
  // Second 0, minute 0, hour 0, Friday (6), day 1, month 3, year 24.
  EXPECT_EQ("00000006010318", Dump(10).items.at("clock"));
  EXPECT_EQ("00000006010318", Dump(20).items.at("clock"));
  EXPECT_EQ(1u, Bodies(10, 0x28).size());
  EXPECT_EQ(1u, Bodies(20, 0x23).size());
}

// Every try takes the area's shift as the network table holds it then: a table reloaded
// while the prompt waits gives the next try its new shift.
TEST_F(SettingsDownloadTest, EachTryOfTheClockTakesTheAreasShiftAsItIsThen) {
  state.m_timeShift[0] = 0;
  std::tm local{};
  local.tm_year = 124, local.tm_mon = 2, local.tm_mday = 1;
  local.tm_hour = 7, local.tm_min = 59, local.tm_sec = 59, local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  clock = [at] { return at; };
  for (int t = 0; t < 3; ++t) ASSERT_EQ(sim->Control("MISBEHAVE status 0"), "OK");
  prompts.answers = {IDRETRY};
  prompts.beforeAnswer = [this](size_t) { state.m_timeShift[0] = 2; };
  ASSERT_EQ(1, DownloadTime(Context(), 0, 10));
  EXPECT_EQ(1u, prompts.texts.size());
  // 07:59:59 + 2 h + 1 s: second 0, minute 0, hour 10, Friday, 1 March 2024.
  EXPECT_EQ("00000A06010318", Dump(10).items.at("clock"));
}

TEST_F(SettingsDownloadTest, TimeZonesGoOutWithTheirTimesAndTwelveZoneLinksAreBounded) {
  TimeZoneRecord zones[kTimeZoneCount] = {};
  zones[0].linkHoliday = 0x8F;
  zones[1].linkHoliday = 0x20;
  zones[2].linkHoliday = 0x85;
  zones[2].level = 3;
  zones[2].day[0][0] = 480, zones[2].day[0][1] = 1050;
  ASSERT_TRUE(store.WriteTimeZones(zones));
  ASSERT_EQ(1, DownloadTimeZones(Context(), 0, 20));  // family 10: 12 zones
  const ControllerDump twelve = Dump(20);
  EXPECT_EQ(12u, Bodies(20, 0x2A).size());
  EXPECT_EQ("8C", twelve.items.at("timezone 0").substr(0, 2));
  EXPECT_EQ("0C", twelve.items.at("timezone 1").substr(0, 2));
  EXPECT_EQ("850301E0041A", twelve.items.at("timezone 2").substr(0, 12));
  EXPECT_FALSE(twelve.items.count("timezone 12"));

  ASSERT_EQ(1, DownloadTimeZones(Context(), 0, 10));  // family 0: 64 zones as stored
  const ControllerDump all = Dump(10);
  EXPECT_EQ("8F", all.items.at("timezone 0").substr(0, 2));
  EXPECT_EQ("20", all.items.at("timezone 1").substr(0, 2));
  EXPECT_TRUE(all.items.count("timezone 63"));
  // Family 9 takes none.
  ASSERT_EQ(1, DownloadTimeZones(Context(), 0, 19));
  EXPECT_TRUE(Bodies(19, 0x2A).empty());
}

TEST_F(SettingsDownloadTest, DoorGroupsSkipEmptyGroupsAndNeverSendGroupZeroFromTheCache) {
  AreaDoorGroupRecord group{};
  group.doorBits[5 * 32] = 0xFF;  // doors of area 5 only: nothing for area 0
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 17, group));
  group = {};
  group.level = 1;
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 18, group));
  // The calling thread's cache holds group 7 before the download.
  ASSERT_NE(nullptr, store.GetAreaDoorGroup(store.m_odbc, 7));
  ASSERT_EQ(7, store.AreaDoorGroupNumber());

  ASSERT_EQ(1, DownloadDoorGroups(Context(), 0, 15));
  const ControllerDump dump = Dump(15);
  EXPECT_EQ("1", dump.items.at("doorgroup-clears"));
  std::vector<std::string> groups;
  for (const auto& [key, value] : dump.items) {
    if (key.rfind("doorgroup ", 0) == 0) groups.push_back(key.substr(10));
  }
  std::sort(groups.begin(), groups.end());
  EXPECT_EQ((std::vector<std::string>{"18", "3", "7"}), groups);
  EXPECT_EQ("0000" "FFFFEFFF" + std::string(56, 'F'), dump.items.at("doorgroup 7"));
  EXPECT_EQ("0700" + std::string(64, '0'), dump.items.at("doorgroup 3"));

  // A family without door groups: nothing sent.
  ASSERT_EQ(1, DownloadDoorGroups(Context(), 0, 20));
  EXPECT_TRUE(Bodies(20, 0x32).empty());
}

// Outside the 16-area mode every controller takes the doors of area 1: a group goes out
// when those doors (or its link or level) are set, whatever it holds for the
// controller's own area, and a group with doors of the controller's area only carries
// nothing and stays out.
TEST_F(SettingsDownloadTest, DoorGroupsOutsideTheAreaModeGoOutByTheDoorsTheyCarry) {
  store.m_bHugeDoorGroupMode = 0;
  AreaDoorGroupRecord group{};
  group.doorBits[1 * 32] = 0x05;  // doors 0 and 2 of area 1
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 21, group));
  group = {};
  group.doorBits[0] = 0xFF;  // doors of area 0 only
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 22, group));

  ASSERT_EQ(1, DownloadDoorGroups(Context(), 0, 15));
  const ControllerDump dump = Dump(15);
  ASSERT_TRUE(dump.items.count("doorgroup 21")) << "its doors are the ones sent";
  EXPECT_EQ("0000" "05" + std::string(62, '0'), dump.items.at("doorgroup 21"));
  EXPECT_FALSE(dump.items.count("doorgroup 22")) << "it would carry no door";
}

TEST_F(SettingsDownloadTest, HolidaysGoOutAsPairsOrAsAMonthBitmap) {
  HolidayList list = {};
  list[0] = 1, list[1] = 1;
  list[2] = 12, list[3] = 31;
  list[238] = 7, list[239] = 4;  // the last pair
  ASSERT_TRUE(store.WriteHolidays(list));
  ASSERT_EQ(1, DownloadHolidays(Context(), 0, 10));
  const auto frames = Bodies(10, 0x2C);
  ASSERT_EQ(8u, frames.size());
  EXPECT_EQ(2u * 36, frames[0].size());
  EXPECT_EQ("0A2C7008", frames[7].substr(0, 8));  // k = 112, 8 pairs, length 20
  EXPECT_EQ(2u * 20, frames[7].size());
  EXPECT_EQ(Hex(std::vector<uint8_t>(list, list + kHolidayListBytes)), Dump(10).items.at("holidays"));

  ASSERT_EQ(1, DownloadHolidays(Context(), 0, kFamily24Node));
  const std::string bitmap = Dump(kFamily24Node).items.at("holiday-bitmap");
  // Day d of month m is bit d - 1 of word m - 1, each word low byte first.
  EXPECT_EQ("01000000", bitmap.substr(0, 8));   // January 1st
  EXPECT_EQ("00000040", bitmap.substr(88, 8));  // December 31st
  EXPECT_EQ("08000000", bitmap.substr(48, 8));  // July 4th

  ASSERT_EQ(1, DownloadHolidays(Context(), 0, 19));  // family 9 takes none
  EXPECT_TRUE(Bodies(19, 0x2C).empty());
}

TEST_F(SettingsDownloadTest, AliasesAndStartDatesPerFamily) {
  WriteUsers(6);
  UserRecord rec = User(1);
  StoreU16Field(rec.alias, "ABCDEFGHIJKL");
  rec.beginYear = 2023, rec.beginMonth = 9, rec.beginDay = 5;
  rec.accMode |= 0x04;  // validity dates on
  WriteUser(1, rec);
  rec = User(2);
  StoreU16Field(rec.alias, "abc");
  WriteUser(2, rec);
  rec = User(3);
  rec.accMode = 0;  // no access: passed over
  WriteUser(3, rec);
  rec = User(4);
  rec.beginYear = 2000, rec.beginMonth = 1, rec.beginDay = 1;
  WriteUser(4, rec);

  ControllerDownloads downloads(Context());
  downloads.m_firstUser = 1;
  downloads.m_lastUser = 4;
  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 15, 5000));  // family 5: 0x4D
  ControllerDump dump = Dump(15);
  EXPECT_EQ("4142434445464748494A4B", dump.items.at("alias 1"));
  EXPECT_EQ("5F29", dump.items.at("startdate 1"));
  EXPECT_EQ("616263" "2020202020202020", dump.items.at("alias 2"));
  EXPECT_FALSE(dump.items.count("alias 3"));
  EXPECT_EQ("0000000000000000000000", dump.items.at("alias 4"));

  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 31, 5000));  // family 21: 0x88 0x01
  dump = Dump(31);
  EXPECT_EQ("170905" + std::string("1F0202"), dump.items.at("dates 1"));  // 2031-02-02 end
  EXPECT_EQ("000101630C1F", dump.items.at("dates 2"));

  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 101, 50000));  // family 22, code 0xC5
  dump = Dump(101);
  EXPECT_EQ("1", dump.items.at("alias-resets"));
  EXPECT_EQ("1", dump.items.at("date-resets"));
  EXPECT_EQ("4142434445464748494A4B4C20202020", dump.items.at("alias 1"));
  EXPECT_EQ("170905", dump.items.at("startdate 1"));
  EXPECT_FALSE(dump.items.count("startdate 4"));  // 2000-01-01 is not sent

  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 32, 50000));  // family 22, other code
  dump = Dump(32);
  EXPECT_EQ("0", dump.items.at("alias-resets"));
  EXPECT_EQ("1", dump.items.at("date-resets"));
  EXPECT_FALSE(dump.items.count("alias 1"));

  // Old family 22 firmware: the information command only.
  ASSERT_EQ("OK", sim->Control("FIRMWARE 0 32 38"));
  const size_t frames = sim->LogLines("FRAME ").size();
  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 32, 50000));
  EXPECT_EQ(frames + 1, sim->LogLines("FRAME ").size());
  EXPECT_TRUE(prompts.texts.empty());
}

// A family-22 information reply too short to carry the firmware (byte 11) and the model
// (byte 15) is a failed try, as every reply too short for what is read of it: the next
// try's whole reply decides, and the resets go out.
TEST_F(SettingsDownloadTest, AShortInformationReplyOfFamily22IsAFailedTry) {
  WriteUsers(3);
  ASSERT_EQ("OK", sim->Control("REPLY A004" "6503" "0000"));
  ControllerDownloads downloads = RangeDownloads(Context(), 1, 2);
  ASSERT_EQ(1, downloads.DownloadAliasAndStartDate(0, 101, 50000));  // family 22, code 0xC5
  EXPECT_EQ(2u, Bodies(101, 0x24).size()) << "the short reply's try and the next";
  const ControllerDump dump = Dump(101);
  EXPECT_EQ(1u, dump.items.count("alias-resets"));
  EXPECT_EQ(1u, dump.items.count("date-resets"));
  EXPECT_TRUE(prompts.texts.empty());
}

// The users file fails from user 4 on while the read-ahead reads the users 1 to 30 (the
// run is read whole before its first user is handed out), and is whole again, or not,
// once the alias phase shows user 10. Whole again: the users missed are read again after
// the range and every user goes out, nobody named as left out; still failing: users 1
// to 3 go out and one message names the 27 others.
TEST_F(SettingsDownloadTest, AliasesOfUsersTheReadAheadMissedGoOutOnceTheyCanBeRead) {
  WriteUsers(31);
  const struct {
    uint8_t node;
    const char* key;  // the dump's item of a user's alias or dates
    bool whole;
  } cases[] = {{15, "alias ", true}, {31, "dates ", true}, {16, "alias ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.node) + (c.whole ? ", file whole again" : ", file still failing"));
    prompts.texts.clear();
    auto fault = std::make_unique<ReadFault>(data + "Default.usr", 4 * kUserRecordSize);
    CaptionHook hook(LoadResString(10023).utf8_string() + "  0010", [&] {
      if (c.whole) fault.reset();
    });
    DownloadContext context = Context();
    DownloadContext hooked{context.link, context.store, context.table, hook, context.pause, context.clock};
    EXPECT_EQ(1, DownloadAliasAndStartDate(hooked, 0, c.node, 5000, 1, 30));
    fault.reset();
    const ControllerDump dump = Dump(c.node);
    for (uint32_t u = 1; u <= 30; ++u) {
      EXPECT_EQ(c.whole || u < 4, dump.items.count(c.key + std::to_string(u)) == 1) << "user " << u;
    }
    if (c.whole) {
      EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
    } else {
      ASSERT_EQ(1u, prompts.texts.size());
      EXPECT_NE(std::string::npos, prompts.texts[0].find("To Lobby:016: 27 user records could not be read"))
          << prompts.texts[0];
      EXPECT_NE(std::string::npos, prompts.texts[0].find("(addresses 4, 5, 6,")) << prompts.texts[0];
    }
  }
}

TEST_F(SettingsDownloadTest, ASweepGoesOnPastACancelledNodeAndOnlyToActiveAreas) {
  WriteUsers(6);
  NodeSelectionMap map;
  map.Select(0, 10, true);
  map.Select(0, 15, true);
  map.Select(0, 20, true);
  map.Select(1, 10, true);  // area 1 is not active
  map.Recompute(*table);
  EXPECT_EQ(1, map.area[0][NodeSelectionMap::kHasSelection]);
  EXPECT_EQ(0, map.area[1][NodeSelectionMap::kHasSelection]);
  ASSERT_EQ("OK", sim->Control("OFFLINE 0 15 1"));

  ControllerDownloads downloads(Context());
  downloads.m_firstUser = 1;
  downloads.m_lastUser = 5;
  const auto results = downloads.Sweep(DownloadKind::Cards, map);
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ(10, results[0].node);
  EXPECT_EQ(1, results[0].result);
  EXPECT_EQ(15, results[1].node);
  EXPECT_EQ(-1, results[1].result);
  EXPECT_EQ(20, results[2].node);
  EXPECT_EQ(1, results[2].result);
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("資料下載時發生錯誤:Get Controller Information", prompts.texts[0]);
  EXPECT_EQ(5u, Dump(10).users.size());
  EXPECT_EQ(5u, Dump(20).users.size());
  EXPECT_EQ("100%", progress.targets.back());
  EXPECT_EQ(254, progress.nodePos);
  EXPECT_TRUE(sim->LogLines("FRAME A1").empty());  // nothing to area 1
}

// A server reply without "Users" leaves the families whose capacity is the server's
// (3, 4, 7, 12, 13, 18, 22) with a capacity of 0: the card sweep still downloads them,
// the range from user 0 holding no user they can take (the query, the site-code map of
// the families that have one, no user record; result 1). Only the families without a
// card download (here 24) are passed over.
TEST_F(SettingsDownloadTest, TheCardSweepDownloadsNodesOfCapacity0) {
  WriteUsers(6);
  store.m_nMaxUsers = 0;
  const struct {
    uint8_t node;
    uint8_t query;
    size_t siteCodeCommands;  // 0x26
  } zero[] = {{13, 0x12, 50}, {14, 0x12, 50}, {17, 0x12, 50}, {22, 0x12, 0},
              {23, 0x12, 0},  {28, 0x24, 0},  {32, 0x24, 0}};
  const NodeSelectionMap map = AreaZeroSelection(*table, {13, 14, 17, 22, 23, 28, 32, kFamily24Node});
  ControllerDownloads downloads = RangeDownloads(Context(), 0, 5);
  const auto results = downloads.Sweep(DownloadKind::Cards, map);
  ASSERT_EQ(std::size(zero), results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(int(zero[i].node));
    EXPECT_EQ(zero[i].node, results[i].node);
    EXPECT_EQ(1, results[i].result);
    EXPECT_EQ(1u, Bodies(zero[i].node, zero[i].query).size());
    EXPECT_EQ(zero[i].siteCodeCommands, Bodies(zero[i].node, 0x26).size());
    EXPECT_TRUE(Dump(zero[i].node).users.empty());
  }
  EXPECT_TRUE(Bodies(kFamily24Node, 0x24).empty());
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// Likewise the alias sweep runs family 22 with its capacity of 0: from user 0 the
// information command and the date reset go out, no user; result 1. A range from user
// 1 lies past that capacity: result 0, nothing sent.
TEST_F(SettingsDownloadTest, TheAliasSweepDownloadsFamily22OfCapacity0) {
  WriteUsers(6);
  store.m_nMaxUsers = 0;
  const NodeSelectionMap map = AreaZeroSelection(*table, {32});
  ControllerDownloads downloads = RangeDownloads(Context(), 0, 5);
  auto results = downloads.Sweep(DownloadKind::AliasAndStartDate, map);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(32, results[0].node);
  EXPECT_EQ(1, results[0].result);
  EXPECT_EQ(1u, Bodies(32, 0x24).size());
  const ControllerDump dump = Dump(32);
  EXPECT_EQ("1", dump.items.at("date-resets"));
  for (uint32_t u = 0; u <= 5; ++u) EXPECT_FALSE(dump.items.count("startdate " + std::to_string(u))) << u;

  const size_t frames = sim->LogLines("FRAME ").size();
  downloads.m_firstUser = 1;
  results = downloads.Sweep(DownloadKind::AliasAndStartDate, map);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(0, results[0].result);
  EXPECT_EQ(frames, sim->LogLines("FRAME ").size());
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A target names its area as the network table holds it at that node: a table reloaded
// while a prompt waited shows the new name from the next node on.
TEST_F(SettingsDownloadTest, ASweepNamesEachTargetFromTheTableAsItIsThen) {
  const NodeSelectionMap map = AreaZeroSelection(*table, {10, 15});
  ControllerDownloads downloads = RangeDownloads(Context(), 1, 2);
  for (int t = 0; t < 3; ++t) ASSERT_EQ(sim->Control("MISBEHAVE status 0"), "OK");
  prompts.beforeAnswer = [this](size_t) { StoreU16Field(table->area[0].AreaName, "Hall"); };
  downloads.Sweep(DownloadKind::DoorGroups, map);
  EXPECT_EQ(1u, prompts.texts.size()) << "node 10's clear command, cancelled";
  EXPECT_EQ((std::vector<std::string>{"To Lobby:010", "To Hall:015", "100%"}), progress.targets);
}

TEST_F(SettingsDownloadTest, SweepsNameTheirTargetsAndSkipFamiliesWithoutTheDownload) {
  WriteUsers(3);
  // Family 0: no aliases; family 5; family 9: no time zones.
  const NodeSelectionMap map = AreaZeroSelection(*table, {10, 15, 19});
  ControllerDownloads downloads = RangeDownloads(Context(), 1, 2);

  auto results = downloads.Sweep(DownloadKind::Time, map);
  EXPECT_EQ(3u, results.size());
  EXPECT_EQ("To Area: 0 Controller : 19", progress.targets.at(progress.targets.size() - 2));
  EXPECT_EQ("100%", progress.targets.back());

  progress.targets.clear();
  results = downloads.Sweep(DownloadKind::TimeZones, map);
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(15, results[1].node);
  EXPECT_TRUE(Bodies(19, 0x2A).empty());

  progress.targets.clear();
  results = downloads.Sweep(DownloadKind::AliasAndStartDate, map);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(15, results[0].node);
  EXPECT_EQ((std::vector<std::string>{"To Lobby:015", " --- 100% --- "}), progress.targets);
  EXPECT_TRUE(prompts.texts.empty());
}

// A map of another length is kept aside and named, then starts again at 4,160 bytes.
TEST(NodeSelectionMapFile, OnlyAFileOfExactly4160BytesIsRead) {
  TempDir dir;
  const std::string path = dir.File("Download.Map");
  wxString error;
  for (size_t size : {size_t(4159), size_t(4161)}) {
    SCOPED_TRACE(size);
    test::MessageRecorder messages;
    std::remove((path + ".bad").c_str());
    WriteFileBytes(path, std::string(size, '\1'));
    NodeSelectionMap map;
    ASSERT_TRUE(map.Load(path, error));
    EXPECT_FALSE(map.Selected(0, 1));
    EXPECT_EQ(ReadFileBytes(path + ".bad"), std::string(size, '\1'));
    EXPECT_EQ(messages.Texts().size(), 1u);
    map.Select(2, 7, true);
    ASSERT_TRUE(map.Save(path, error));
    EXPECT_EQ(4160u, ReadFileBytes(path).size());
  }
  WriteFileBytes(path, std::string(4160, '\0'));
  NodeSelectionMap map;
  map.Select(3, 254, true);
  ASSERT_TRUE(map.Save(path, error));
  NodeSelectionMap again;
  ASSERT_TRUE(again.Load(path, error));
  EXPECT_TRUE(again.Selected(3, 254));
  // A missing file is created empty.
  const std::string fresh = dir.File("fresh.map");
  ASSERT_TRUE(again.Load(fresh, error));
  EXPECT_EQ(0u, ReadFileBytes(fresh).size());
  EXPECT_FALSE(again.Load(dir.File("missing/x.map"), error));
  EXPECT_FALSE(error.empty());
}

TEST(NodeSelectionMapFile, AllPolledSelectsPolledNodesWhateverTheirStatus) {
  auto table = std::make_unique<AreaNodeTable>();
  table->area[4].PollNode[9] = 1;
  table->area[4].NodeStatus[9] = kNodeOffline;
  table->area[4].PollNode[10] = 0;
  table->area[4].NodeStatus[10] = kNodeOnline;
  table->area[4].PollNode[255] = 1;
  NodeSelectionMap map;
  map.SelectAllPolled(*table);
  EXPECT_TRUE(map.Selected(4, 9));
  EXPECT_FALSE(map.Selected(4, 10));
  EXPECT_FALSE(map.Selected(4, 255));
  map.DeselectAll();
  EXPECT_FALSE(map.Selected(4, 9));
}

}  // namespace
}  // namespace vigil::test
