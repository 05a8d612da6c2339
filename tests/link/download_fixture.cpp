/*
 * Sets up a small access-control site on disk, runs a simulated controller server against it, and
 * reads back what a card download left there. SetUp fills the record store, starts the server from
 * a JSON network, and opens a client link whose node table describes the same area. Users are
 * derived from their number by remainders, so a test can recompute the record it expects. Results
 * come back two ways: the server's text dump, parsed into maps, and its log of received frames.
 * kSpecialNodes feeds the JSON, the node table and the family lookup, which keeps the three in
 * step.
 */
#include "download_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "link/family_codes.h"

namespace vigil::test {

std::string DownloadNetworkConfig() {
  std::string nodes;
  for (int family = 0; family <= 22; ++family) {
    // Family 14 gets no entry, so the server's network has no node 24.
    if (family == 14) continue;
    nodes += (nodes.empty() ? "" : ",") + std::string("{\"node\": ") + std::to_string(10 + family) +
             ", \"family\": " + std::to_string(family) + "}";
  }
  // The loop above has already put entries in the list, so from here each one can start with a
  // comma.
  for (const auto& special : kSpecialNodes) {
    nodes += ",{\"node\": " + std::to_string(special[0]) + ", \"family\": " + std::to_string(special[1]) +
             ", \"ctl_code\": " + std::to_string(special[2]) + "}";
  }
  nodes += ",{\"node\": " + std::to_string(kFamily24Node) + ", \"family\": 24}";
  return R"({"name": "Site", "users": 50000, "areas": [{"area": 0, "name": "Lobby", "nodes": [)" +
         nodes + "]}]}";
}

// Special nodes must be looked up first, because their numbers don't follow the 10 + family rule:
// node 100 is family 10, where the subtraction would give 90. Node 34 needs no entry, as 34 - 10
// is already 24. A node below 10 that isn't in the table would wrap round in the cast.
uint8_t DownloadFixture::FamilyOfNode(uint8_t node) {
  for (const auto& special : kSpecialNodes) {
    if (special[0] == node) return static_cast<uint8_t>(special[1]);
  }
  return static_cast<uint8_t>(node - 10);
}

void DownloadFixture::SetUp() {
  // The trailing slash lets file names be appended directly, as for Default.usr below.
  data = dir.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(data + "Default.usr"));
  // The same figure as "users" in the default network; DownloadCards also passes it on when it
  // works out a family's card capacity.
  store.m_nMaxUsers = 50000;
  store.m_bHugeDoorGroupMode = 1;
  ConnectStore();
  // A fatal assertion inside ConnectStore returns only from that override, so SetUp has to check
  // for it and stop by itself.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(store.InitUserFile());
  ASSERT_TRUE(store.InitAreaDoorGroups(store.m_odbc));
  ASSERT_TRUE(store.InitDoorMap(store.m_odbc));
  ASSERT_TRUE(store.InitTimeZones());
  ASSERT_TRUE(store.InitHolidays());

  // Group 3 has no door of its own and links to group 7, which has every door of area 0
  // but node 20's.
  AreaDoorGroupRecord group{};
  group.linkHoliday = 7;
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 3, group));
  group = {};
  for (int b = 0; b < 32; ++b) group.doorBits[b] = 0xFF;
  // Door 20 is bit 4 of byte 2, so that byte becomes 0xEF.
  group.doorBits[20 / 8] &= static_cast<uint8_t>(~(1u << (20 % 8)));
  ASSERT_EQ(1, store.WriteAreaDoorGroup(store.m_odbc, 7, group));
  store.ForgetAreaDoorGroup();

  // The port is asked of the running process, so the server must start before the link is built.
  sim = std::make_unique<SimProcess>(dir.Path(), NetworkConfig());
  ASSERT_TRUE(sim->Running());
  state.m_strServerPort = sim->PortText();
  CJsonClient::Timings timings;
  timings.linkWaitMs = 2000;
  timings.receiveTimeoutMs = 1500;
  timings.connectTimeoutMs = 2000;
  link = std::make_unique<CJsonClient>(state, timings);
  link->SetNetworkTable(table.get());
  // The network table as the server reports it: area 0 active, every node polled.
  StoreU16Field(table->area[0].AreaName, "Lobby");
  table->area[0].AreaFlag = kAreaActive;
  for (int family = 0; family <= 22; ++family) {
    table->area[0].NetFamily[10 + family] = static_cast<uint8_t>(family);
    table->area[0].PollNode[10 + family] = 1;
  }
  for (const auto& special : kSpecialNodes) {
    table->area[0].NetFamily[special[0]] = static_cast<uint8_t>(special[1]);
    table->area[0].CtlCode[special[0]] = static_cast<uint8_t>(special[2]);
    table->area[0].PollNode[special[0]] = 1;
  }
  table->area[0].NetFamily[kFamily24Node] = 24;
}

void DownloadFixture::TearDown() {
  // GoogleTest calls TearDown even when SetUp stopped at a failed assertion, so either pointer may
  // still be null. The link closes before its server goes away.
  if (link) link->Disconnect();
  if (sim) sim->Stop();
}

UserRecord DownloadFixture::User(uint32_t u) const {
  UserRecord rec;
  FillBlankUserRecord(rec);
  rec.tag0 = static_cast<uint16_t>(1000 + u);
  rec.tag1 = static_cast<uint16_t>(100 + u % 3);
  rec.tag2 = static_cast<uint16_t>(u % 2 ? 7 : 0);
  rec.pinLow = static_cast<uint16_t>(2000 + u);
  // Every fourth user has a 32-bit PIN that agrees in its low bits; others one that
  // does not (which the record store aligns on reading) or none.
  rec.pinCode = u % 4 == 2 ? (5u << 16 | rec.pinLow) : u % 4 == 3 ? 123456789u : rec.pinLow;
  // The top two bits cycle through 1 to 3 and are never 0; the low four bits come from the user
  // number. User 5 gives 3 << 6 | 5, which is 0xC5.
  rec.accMode = static_cast<uint8_t>((u % 3 + 1) << 6 | (u & 0x0F));
  // Of each five users, the first has group 0, the second its own set (0xFF), and the other three
  // group 3.
  rec.doorGroup = u % 5 == 0 ? 0 : u % 5 == 1 ? 0xFF : 3;
  rec.timeZone = static_cast<uint8_t>(u % 7 + 1);
  rec.accLevel = static_cast<uint8_t>(u % 4);
  rec.accFlags2 = static_cast<uint8_t>(u % 2);
  rec.endYear = static_cast<uint16_t>(2030 + u % 5);
  rec.endMonth = static_cast<uint8_t>(u % 12 + 1);
  // Days stop at 28, so the date exists in every month. User 27 ends on 28 April 2032.
  rec.endDay = static_cast<uint8_t>(u % 28 + 1);
  rec.beginYear = 2023;
  rec.beginMonth = 3;
  rec.beginDay = static_cast<uint8_t>(u % 28 + 1);
  return rec;
}

void DownloadFixture::WriteUser(uint32_t u, UserRecord rec) {
  ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec));
  if (rec.doorGroup != 0xFF) return;
  // The user's own set: every door of area 0 but node 32's, zone (door % 60) + 1.
  UserDoorGroupSet* set = store.GetUserDoorGroupSet(store.m_odbc, static_cast<int32_t>(u));
  for (int b = 0; b < 32; ++b) set->doorBits[b] = 0xFF;
  set->doorBits[32 / 8] &= static_cast<uint8_t>(~(1u << (32 % 8)));
  // Zones run from 1 to 60 and start again: door 59 has zone 60, door 60 has zone 1.
  for (int door = 0; door < 256; ++door) set->zone[door] = static_cast<uint8_t>(door % 60 + 1);
  ASSERT_EQ(1, store.SaveUserDoorGroupSet(store.m_odbc));
}

void DownloadFixture::WriteUsers(uint32_t count) {
  for (uint32_t u = 0; u < count; ++u) WriteUser(u, User(u));
}

DownloadContext DownloadFixture::Context() {
  // A pause is only counted, not waited for, which keeps the tests quick. The link is dereferenced
  // here, so SetUp must have completed.
  return DownloadContext{*link, store, *table, progress, [this](int) { ++pauses; }, clock};
}

int DownloadFixture::DownloadCards(uint8_t node, uint32_t first, uint32_t last, uint32_t* lastAddress) {
  const uint8_t family = FamilyOfNode(node);
  CardDownload download(Context(), 0, node, family,
                        FamilyCardCapacity(family, static_cast<uint32_t>(store.m_nMaxUsers)), first, last);
  const int result = download.Run();
  // Filled in whatever the result, so a test can also see how far a failed download got.
  if (lastAddress) *lastAddress = download.LastAddress();
  return result;
}

namespace {

DumpFields Fields(std::istringstream& in) {
  DumpFields fields;
  std::string item;
  while (in >> item) {
    const size_t eq = item.find('=');
    // Splits at the first equals sign, so a value may contain more of them; a word without one is
    // dropped. If a name repeats, the last value wins.
    if (eq != std::string::npos) fields[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return fields;
}

}  // namespace

ControllerDump DownloadFixture::Dump(uint8_t node) {
  const std::string path = dir.File("dump-" + std::to_string(node) + ".txt");
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value. If no file was written, the dump comes back empty.
  EXPECT_EQ("OK " + path, sim->Control("DUMP 0 " + std::to_string(node) + " " + path));
  ControllerDump dump;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    uint32_t key = 0;
    if (kind == "user") {
      in >> key;
      dump.users[key] = Fields(in);
    } else if (kind == "doormap") {
      in >> key;
      dump.doorMaps[key] = Fields(in);
    } else if (kind == "zones") {
      in >> key >> dump.zones[key];
    } else if (kind == "sitecode") {
      uint32_t code = 0;
      in >> key >> code;
      dump.siteCodes[static_cast<int>(key)] = code;
    } else if (kind == "validity") {
      in >> key;
      dump.validity[key] = Fields(in);
    } else if (kind == "apb") {
      in >> dump.apb;
    } else if (kind == "apb-table-resets") {
      in >> dump.apbTableResets;
    } else {
      std::string first, second;
      in >> first >> second;
      // With one word after the kind, that word is the value; with two, the first joins the key,
      // so "a b c" is stored as "a b" to "c".
      if (second.empty()) dump.items[kind] = first;
      else dump.items[kind + " " + first] = second;
    }
  }
  return dump;
}

std::vector<std::string> DownloadFixture::Bodies(uint8_t node, uint8_t code) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02X%02X", node, code);
  std::vector<std::string> bodies;
  for (const std::string& line : sim->LogLines("FRAME ")) {
    const std::string& hex = line;
    // The node and command bytes are the third and fourth of the frame, at hex digits 4 to 7. Node
    // 15 with code 0x2A matches "0F2A", and the returned body starts at those digits.
    if (hex.size() >= 8 && hex.compare(4, 4, prefix) == 0) bodies.push_back(hex.substr(4));
  }
  return bodies;
}

}  // namespace vigil::test
