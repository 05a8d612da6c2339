// The users of a punch export run read by blocks: a user once, a block walked on the
// second user asked for in it, a user the walk does not give read alone; and a
// conversion of many punches reads its users so, with the lines it wrote before.
#include "attendance/export/punch_export_drivers.h"
#include "attendance/export/punch_user_blocks.h"

#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vigil::test {
namespace {

// The users of FakePunchLookup, with the reads counted: users read alone, ranges walked.
class CountingLookup : public FakePunchLookup {
 public:
  bool ReadUser(int address, UserRecord& rec) override {
    alone.push_back(address);
    return FakePunchLookup::ReadUser(address, rec);
  }
  bool ForUsers(int first, int last, const UserVisitor& visit) override {
    walks.emplace_back(first, last);
    for (const auto& [address, rec] : users)
      if (address >= first && address <= last && address != withheld) visit(address, rec);
    return true;
  }

  std::vector<int> alone;
  std::vector<std::pair<int, int>> walks;
  int withheld = -1;  // a user the walk does not give
};

TEST(PunchUserBlocks, EachUserIsReadOnceAndABlockOnItsSecondUser) {
  const struct {
    const char* name;
    std::vector<int> reads;
    int withheld;
    std::vector<int> alone;
    std::vector<std::pair<int, int>> walks;
  } cases[] = {
      {"one user again and again", {25, 25, 25}, -1, {25}, {}},
      {"users of one block", {25, 26, 27, 25, 26}, -1, {25}, {{0, 999}}},
      {"one user in each of three blocks", {25, 1025, 2025, 25, 1025}, -1, {25, 1025, 2025}, {}},
      {"a user the walk does not give", {25, 26, 30, 30}, 30, {25, 30}, {{0, 999}}},
      {"a user that cannot be read", {25, 40, 41}, -1, {25, 40, 41}, {{0, 999}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingLookup lookup;
    for (int address : {25, 26, 27, 30, 1025, 2025}) lookup.users[address] = MakeUser("E" + std::to_string(address));
    lookup.withheld = c.withheld;
    PunchUserBlocks blocks(lookup);
    for (int address : c.reads) {
      UserRecord read{}, expected{};
      const bool found = FakePunchLookup(lookup).ReadUser(address, expected);
      EXPECT_EQ(blocks.ReadUser(address, read), found) << address;
      EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << address;
    }
    EXPECT_EQ(lookup.alone, c.alone);
    EXPECT_EQ(lookup.walks, c.walks);
  }
}

TEST(PunchUserBlocks, AConversionOfManyPunchesReadsEachBlockOfUsersOnce) {
  PunchConversionScene scene("VigilPunchBlocksTest");
  ASSERT_TRUE(scene.Ready()) << scene.semaphore.LastError();
  CountingLookup lookup;
  std::vector<EventRecord> punches;
  for (int n = 0; n < 60; ++n) {
    const int user = n % 3 == 0 ? 25 : (n % 3 == 1 ? 26 : 1025);
    lookup.users[user] = MakeUser("E" + std::to_string(user));
    punches.push_back(PunchAt(user, 8 + n / 60, n % 60));
  }
  WriteFileBytes(scene.dir.File("events/20240510.msg"),
                 std::string(reinterpret_cast<const char*>(punches.data()), punches.size() * sizeof(EventRecord)));
  const PunchConversionResult result = ConvertPunchRange(scene.semaphoreName, scene.settings, lookup,
                                                         PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
  ASSERT_EQ(result.status, PunchConversionResult::Done);
  EXPECT_EQ(result.written, punches.size());
  EXPECT_EQ(lookup.alone, (std::vector<int>{25, 1025}));
  EXPECT_EQ(lookup.walks, (std::vector<std::pair<int, int>>{{0, 999}}));
  FakePunchLookup plain(lookup);
  CTimeClockExporter exporter(scene.settings, plain);
  std::vector<std::string> lines;
  for (const EventRecord& r : punches) lines.push_back(exporter.FormatLine(r).value_or("<filtered>").utf8_string());
  EXPECT_EQ(FileLines(scene.dir.File("data/20240510.txt")), lines);
}

}  // namespace
}  // namespace vigil::test
