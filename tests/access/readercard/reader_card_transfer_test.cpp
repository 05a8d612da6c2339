// Writing a range of users into a reader's own user list on the stand-in and reading it
// back through the program's own read, for every reader kind of the transfer, and the
// card memory as the older readers keep it.
#include <gtest/gtest.h>

#include "beep_recorder.h"
#include "reader_card_fixture.h"

#include <span>
#include <vector>

namespace vigil::test {
namespace {

struct KindCase {
  const char* name;
  int kind;
  uint8_t node;
  bool longLayout;  // the reader keeps card bits 32-63
};

class ReaderCardRoundTrip : public ReaderCardFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReaderCardRoundTrip, UsersWrittenReadBackEqual) {
  const KindCase& c = GetParam();
  constexpr uint32_t kFirst = 0, kLast = 29;  // over a group of 25 entries
  WriteUsers(kLast + 1);
  const ReaderCardJob job = ReaderOneJob(c.kind, c.node, kFirst, kLast);
  std::vector<uint32_t> listed;
  BeepRecorder beeps;
  ReaderCardTransfer writer(Context(), 50000, [&](uint32_t a, const UserRecord&, int) { listed.push_back(a); });
  ASSERT_TRUE(writer.Write(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_EQ(kLast - kFirst + 1, listed.size());

  BlankUsers(kFirst, kLast);
  ReaderCardTransfer reader = Transfer();
  ASSERT_TRUE(reader.Read(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_EQ(static_cast<int>(kLast - kFirst + 1), reader.Count());
  EXPECT_TRUE(prompts.texts.empty());
  EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(5000, 500)", "Beep(3000, 500)"}))
      << "the ends of the write and the read";

  ExpectReadBack(kFirst, kLast, c.kind, [&](const UserRecord& want, const UserRecord& got) {
    EXPECT_EQ(want.pinLow, got.pinLow);
    EXPECT_EQ(want.pinLow, got.pinCode);
    if (ReaderCardTransfer::KeepsCardMemory(c.kind)) {
      EXPECT_EQ(0, got.tag2);
      return;
    }
    EXPECT_EQ(c.longLayout ? want.tag2 : 0, got.tag2);
    EXPECT_EQ(c.longLayout ? want.tag3 : 0, got.tag3);
  });
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ReaderCardRoundTrip,
    ::testing::Values(KindCase{"kind0", 0, 1, false}, KindCase{"kind1", 1, 1, false},
                      KindCase{"kind2", 2, 1, false}, KindCase{"kind3", 3, 1, false},
                      KindCase{"kind7_forwarder23_long", 7, 2, true},
                      KindCase{"kind8_forwarder23_long", 8, 2, true},
                      KindCase{"kind7_forwarder30_short", 7, 3, false},
                      KindCase{"kind8_forwarder30_short", 8, 3, false},
                      KindCase{"kind9_node_long", 9, 5, true}, KindCase{"kind9_node_short", 9, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ReaderCardMemory : public ReaderCardFixture {
 protected:
  ReaderCardJob Job(int kind, uint32_t first, uint32_t last, int area = 0) {
    ReaderCardJob job = ReaderOneJob(kind, 1, first, last);
    job.area = area;
    job.reader = 2;
    return job;
  }
};

TEST_F(ReaderCardMemory, UserEntriesAndNewSitesLieWhereTheReaderKeepsThem) {
  WriteUsers(31);
  ReaderCardTransfer writer = Transfer();
  ASSERT_TRUE(writer.Write(Job(1, 0, 30)));

  // User 30: 128 + 5 x 30 + 3 (one group of 25 skipped over).
  EXPECT_EQ(281, CardEntryAddress(30));
  const UserRecord u30 = User(30);
  const std::vector<uint8_t> entry = ReaderMemory(0, 1, 2, 281, 5);
  ASSERT_EQ(5u, entry.size());
  EXPECT_EQ(u30.tag0, entry[0] << 8 | entry[1]);
  EXPECT_EQ(u30.pinLow, entry[2] << 8 | entry[3]);
  // Users 0, 1 and 2 bring site codes 100, 101 and 102, which take slots 47, 46, 45;
  // user 30 has site 100 and its access mode in bits 6-7.
  EXPECT_EQ(47 | (u30.accMode & 0xC0), entry[4]);
  const std::vector<uint8_t> sites = ReaderMemory(0, 1, 2, 0x0020 + 2 * 44, 8);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 102, 0, 101, 0, 100}), sites);
  EXPECT_EQ(100, writer.SiteTable().codes[47]);
  EXPECT_EQ(0, writer.SiteTable().codes[44]);
}

// A write builds a new site table, all free at its start, whatever the reader held; the
// reader's own table, read first, is handed on (to the editor's site table).
TEST_F(ReaderCardMemory, AWriteStartsANewSiteTableAndHandsOnTheReadersOwn) {
  WriteUsers(3);
  ASSERT_TRUE(Transfer().Write(Job(3, 2, 2)));  // site 102 into slot 47
  std::vector<std::vector<uint16_t>> handed;
  ReaderCardTransfer writer(Context(), 50000, nullptr,
                            [&](std::span<const uint16_t> sites) { handed.emplace_back(sites.begin(), sites.end()); });
  ASSERT_TRUE(writer.Write(Job(3, 0, 2)));
  std::vector<uint16_t> former(kReaderSiteSlots, 0);
  former[47] = 102;
  EXPECT_EQ(handed, std::vector<std::vector<uint16_t>>{former});
  EXPECT_EQ(102, writer.ReaderSites().codes[47]);
  EXPECT_EQ(100, writer.SiteTable().codes[47]);
  EXPECT_EQ(101, writer.SiteTable().codes[46]);
  EXPECT_EQ(102, writer.SiteTable().codes[45]);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 102, 0, 101, 0, 100}), ReaderMemory(0, 1, 2, 0x0020 + 2 * 44, 8));
  EXPECT_EQ(45, ReaderMemory(0, 1, 2, CardEntryAddress(2), 5)[4] & 0x3F);
  // A read hands nothing on.
  handed.clear();
  ReaderCardTransfer reader(Context(), 50000, nullptr,
                            [&](std::span<const uint16_t> sites) { handed.emplace_back(sites.begin(), sites.end()); });
  ASSERT_TRUE(reader.Read(Job(3, 0, 2)));
  EXPECT_TRUE(handed.empty());
  UserRecord stored{};
  ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, 2, stored));
  EXPECT_EQ(102, stored.tag1);  // slot 45 of the table the write left in the reader
}

TEST_F(ReaderCardMemory, OlderReadersStopAtTheirUserLimit) {
  struct Limit {
    int kind;
    uint32_t last;
    uint32_t written;
  };
  for (uint32_t u = 0; u <= 1100; ++u) {
    UserRecord rec = User(u);
    rec.doorGroup = 0;
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec));
  }
  for (const Limit& limit : {Limit{1, 1000, 376}, Limit{3, 1100, 1001}}) {
    SCOPED_TRACE("kind " + std::to_string(limit.kind));
    std::vector<uint32_t> listed;
    ReaderCardJob job = Job(limit.kind, 0, limit.last);
    job.reader = static_cast<uint8_t>(3 + limit.kind);  // a reader of its own
    ReaderCardTransfer writer(Context(), 50000, [&](uint32_t a, const UserRecord&, int) { listed.push_back(a); });
    ASSERT_TRUE(writer.Write(job));
    EXPECT_EQ(static_cast<int>(limit.written), writer.Count());
    ASSERT_EQ(limit.written, listed.size());
    EXPECT_EQ(limit.written - 1, listed.back());
    const uint32_t lastWritten = limit.written - 1;
    EXPECT_EQ(User(lastWritten).tag0, ReaderMemory(0, 1, job.reader, CardEntryAddress(lastWritten), 2)[1] |
                                          ReaderMemory(0, 1, job.reader, CardEntryAddress(lastWritten), 2)[0] << 8);
    EXPECT_EQ((std::vector<uint8_t>(5, 0)), ReaderMemory(0, 1, job.reader, CardEntryAddress(limit.written), 5));
  }
}

TEST_F(ReaderCardMemory, Kind7GivesTheReaderConsecutiveIndexesKind8TheAddresses) {
  WriteUsers(6);
  for (int kind : {7, 8}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ReaderCardJob job = Job(kind, 3, 5);
    job.node = 2;
    job.reader = static_cast<uint8_t>(kind);
    ASSERT_TRUE(Transfer().Write(job));
    const ReaderRoute route{2, 13, job.reader, false};
    for (uint32_t u = 3; u <= 5; ++u) {
      const uint16_t index = static_cast<uint16_t>(kind == 7 ? u - 3 : u);
      const auto body = RouteToReader(route, ReaderPayload::CardData, ReaderUserRead(index));
      uint8_t reply[256] = {};
      size_t length = 0;
      ASSERT_EQ(1, link->SendControllerCommand(0, static_cast<uint8_t>(body.size()), body.data(), reply,
                                               sizeof reply, &length));
      UserRecord got{};
      DecodeReaderUser(reply, length, got);
      EXPECT_EQ(User(u).tag0, got.tag0) << "index " << index;
    }
  }
}

TEST_F(ReaderCardMemory, ReadsFromAnotherAreaAddressThatAreaOnly) {
  WriteUsers(5);
  ASSERT_TRUE(Transfer().Write(Job(1, 0, 4, kAreaB)));
  // Node 1 of area 0 holds other cards for the same addresses.
  for (uint32_t u = 0; u < 5; ++u) {
    UserRecord rec = User(u);
    rec.tag0 = static_cast<uint16_t>(9000 + u);
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec));
  }
  ASSERT_TRUE(Transfer().Write(Job(1, 0, 4, 0)));
  const size_t framesBefore = FramesTo(1).size();

  BlankUsers(0, 4);
  ASSERT_TRUE(Transfer().Read(Job(1, 0, 4, kAreaB)));
  for (uint32_t u = 0; u < 5; ++u) {
    UserRecord got{};
    ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, static_cast<int>(u), got));
    EXPECT_EQ(User(u).tag0, got.tag0) << "user " << u;
  }
  const std::vector<std::string> frames = FramesTo(1);
  ASSERT_LT(framesBefore, frames.size());
  for (size_t f = framesBefore; f < frames.size(); ++f) EXPECT_EQ('3', frames[f][0]) << frames[f];
}

// A reader status reply of 16 bytes still names the model in its byte 15 (here 192,
// users in the long layout); only its capacity is then 1024, whatever the model holds.
TEST_F(ReaderCardMemory, AShortStatusReplyNamesTheModelButNotItsCapacity) {
  for (uint32_t u = 1020; u <= 1026; ++u) WriteUser(u, User(u));
  ASSERT_EQ("OK", sim->Control("REPLY A010" "0203" "000000000000000000000000" "C0" "00").substr(0, 2));
  ReaderCardJob job = Job(8, 1020, 1026);
  job.node = 2;
  job.reader = 9;
  const size_t before = FramesTo(2).size();
  ReaderCardTransfer writer = Transfer();
  ASSERT_TRUE(writer.Write(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
  EXPECT_TRUE(prompts.texts.empty());
  // Users 1020 to 1023: the capacity 1024 caps the range and the reader skips its last.
  EXPECT_EQ(4, writer.Count());
  std::vector<size_t> userWrites;
  const std::vector<std::string> frames = FramesTo(2);
  for (size_t f = before; f < frames.size(); ++f) {
    if (frames[f].compare(2, 4, "0223") == 0 && frames[f].compare(10, 2, "83") == 0)
      userWrites.push_back((frames[f].size() - 2) / 2);
  }
  EXPECT_EQ(std::vector<size_t>(4, 32), userWrites) << "four users in the long layout (32 bytes)";
}

// A status reply that ends after its status names no model: a failed try, with the
// communication box, and nothing written; the same for the family-22 controller's own
// status, which must hold its code (byte 15). The whole replies write the users in the
// reader's own layout (the round trips above).
TEST_F(ReaderCardMemory, AStatusReplyWithoutTheModelIsAFailedTry) {
  for (uint32_t u = 1020; u <= 1026; ++u) WriteUser(u, User(u));
  const struct {
    const char* name;
    uint8_t node;
    const char* cut;
  } cases[] = {{"reader behind family 13", 2, "A0020203"}, {"family 22 controller", 3, "A0020303"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.texts.clear();
    ASSERT_EQ("OK", sim->Control(std::string("REPLY ") + c.cut).substr(0, 2));
    ReaderCardJob job = Job(8, 1020, 1026);
    job.node = c.node;
    job.reader = 9;
    const size_t before = FramesTo(c.node).size();
    ReaderCardTransfer writer = Transfer();
    EXPECT_FALSE(writer.Write(job));
    ASSERT_EQ(1u, prompts.texts.size());
    EXPECT_EQ(0u, prompts.texts[0].find("通訊發生錯誤 !")) << prompts.texts[0];
    EXPECT_EQ(0, writer.Count());
    EXPECT_EQ(before + 1, FramesTo(c.node).size()) << "no frame after the status query";
  }
}

// A range that starts beyond the reader's capacity becomes the one address of the
// capacity: the card memory of kinds 0 to 3 takes it, a reader of kinds 7 to 9 does not.
TEST_F(ReaderCardMemory, ARangeBeyondTheCapacityShrinksToTheCapacityItself) {
  WriteUser(1024, User(1024));
  WriteUser(3072, User(3072));
  const struct {
    const char* name;
    int kind;
    uint8_t node;
    uint32_t capacity;
    int written;
  } cases[] = {{"kind 1, card memory of 1024", 1, 1, 1024, 1}, {"kind 9, reader node of 3072", 9, 6, 3072, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderCardJob job = Job(c.kind, 5000, 6000);
    job.node = c.node;
    std::vector<uint32_t> listed;
    ReaderCardTransfer writer(Context(), 50000, [&](uint32_t a, const UserRecord&, int) { listed.push_back(a); });
    ASSERT_TRUE(writer.Write(job)) << (prompts.texts.empty() ? "" : prompts.texts.back());
    EXPECT_EQ(c.written, writer.Count());
    EXPECT_EQ(std::vector<uint32_t>(size_t(c.written), c.capacity), listed);
  }
  const std::vector<uint8_t> entry = ReaderMemory(0, 1, 2, CardEntryAddress(1024), 2);
  EXPECT_EQ(User(1024).tag0, entry[0] << 8 | entry[1]);
}

TEST_F(ReaderCardMemory, AFamily22ControllerWithoutSubNodesIsRefused) {
  WriteUsers(3);
  ReaderCardJob job = Job(8, 0, 2);
  job.node = 4;
  ReaderCardTransfer writer = Transfer();
  EXPECT_FALSE(writer.Write(job));
  EXPECT_EQ(0, writer.Count());
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("Controller Type Error", prompts.texts[0]);
  for (const std::string& frame : FramesTo(4)) EXPECT_EQ("0:0424", frame);
}

TEST_F(ReaderCardMemory, AFailedCommandAsksAndCancelEndsTheTransfer) {
  WriteUsers(3);
  ASSERT_EQ("OK", sim->Control("SILENT 0 1 1").substr(0, 2));
  ReaderCardTransfer writer = Transfer();
  BeepRecorder beeps;
  EXPECT_FALSE(writer.Write(Job(0, 0, 2)));
  EXPECT_TRUE(beeps.Sounds().empty()) << "a cancelled transfer does not sound its end";
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find(" Controller(00:001):(002)\n"));
}

}  // namespace
}  // namespace vigil::test
