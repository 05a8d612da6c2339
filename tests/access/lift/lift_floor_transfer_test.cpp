// Floor rights written to the stand-in's lift controllers and read back, for every lift
// family, directly and through both kinds of forwarder; the frames in the stand-in's
// frame log; ranges cut to the controller and to the floor table; refused frames.
#include "access/lift/lift_floor_transfer.h"
#include "download_fixture.h"

#include <algorithm>

namespace vigil::test {
namespace {

constexpr uint8_t kForwarder13 = 23;  // family 13: wraps in 0x23
constexpr uint8_t kForwarder22 = 32;  // family 22: wraps in 0x30

// A floor table whose every entry differs: byte b of user u is u * 8 + b + 1 (mod 256).
FloorTable Pattern(size_t users) {
  FloorTable table(users);
  for (size_t u = 0; u < users; ++u)
    for (size_t b = 0; b < kFloorEntryBytes; ++b) table.Entry(u)[b] = uint8_t(u * 8 + b + 1);
  return table;
}

// Steps that tell only of the frames the lift accepted.
LiftFrameSteps OnAccepted(LiftFrameSteps::Step step) {
  LiftFrameSteps steps;
  // The other steps stay unset, so a test hears of nothing but accepted frames and can record
  // their first user and size.
  steps.accepted = std::move(step);
  return steps;
}

class LiftFloorTransferTest : public DownloadFixture {
 protected:
  // The route's other fields keep their defaults, so the lift node itself is addressed.
  LiftRoute Direct(uint8_t node) {
    LiftRoute route;
    route.target = node;
    return route;
  }
  // The target is the lift's number behind the forwarder, not a node on the link. The forwarder's
  // family is taken from its node number, as it decides how the frame is wrapped.
  LiftRoute Forwarded(uint8_t forwarder, uint8_t sub) {
    LiftRoute route;
    route.target = sub;
    route.forwarded = true;
    route.forwarder = forwarder;
    route.forwarderFamily = FamilyOfNode(forwarder);
    return route;
  }
  // Writes users first..last of the pattern, reads them back into an empty table and
  // expects the bytes the controller keeps of each user, and nothing else.
  void ExpectRoundTrip(const LiftRoute& route, const LiftAccessParams& params, uint32_t first, uint32_t last,
                       const std::string& what) {
    // The pattern fills the whole table, so users sent beyond the asked range would come back as
    // non-zero bytes.
    const FloorTable written = Pattern(kUserFloorTableUsers);
    LiftFloorTransfer transfer(*link, LiftEditor::kPerUser, route, params);
    ASSERT_EQ(LiftTransferResult::kDone, transfer.Write(written, first, last)) << what;
    FloorTable back(kUserFloorTableUsers);
    ASSERT_EQ(LiftTransferResult::kDone, transfer.Read(back, first, last)) << what;
    // A controller may keep fewer bytes of a user than a table entry has; the bytes past that
    // count must stay zero in the table read back.
    const size_t kept = params.EntryBytes();
    for (uint32_t u = 0; u < kUserFloorTableUsers; ++u) {
      for (size_t b = 0; b < kFloorEntryBytes; ++b) {
        const uint8_t want = (u >= first && u <= last && b < kept) ? written.Entry(u)[b] : 0;
        ASSERT_EQ(want, back.Entry(u)[b]) << what << ": user " << u << " byte " << b;
      }
    }
    // The front() is evaluated when the expectation fails, and then the list has an entry, so an
    // empty list is never asked for one.
    EXPECT_TRUE(prompts.texts.empty()) << what << ": " << prompts.texts.front();
  }
};

TEST_F(LiftFloorTransferTest, EveryDirectLiftFamilyReadsBackWhatWasWritten) {
  for (uint8_t family : {5, 6, 7, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 22}) {
    const auto params = DirectLiftParams(family, 50000, kUserFloorTableUsers);
    ASSERT_TRUE(params) << int(family);
    ExpectRoundTrip(Direct(uint8_t(10 + family)), *params, 3, 70, "family " + std::to_string(family));
  }
}

TEST_F(LiftFloorTransferTest, ForwardedLiftsReadBackWhatWasWritten) {
  // Lifts behind both forwarders are tried with several capacity choices, since the choice sets
  // how many bytes of a user are kept and where they lie.
  const struct {
    uint8_t forwarder, sub;
    LiftCapacityChoice choice;
  } cases[] = {
      {kForwarder13, 1, LiftCapacityChoice::k630},
      {kForwarder13, 2, LiftCapacityChoice::k1024},
      {kForwarder13, 3, LiftCapacityChoice::k3072},
      {kForwarder13, 36, LiftCapacityChoice::kInstallation},
      {kForwarder22, 8, LiftCapacityChoice::k1024},
      {kForwarder22, 9, LiftCapacityChoice::kInstallation},
  };
  for (const auto& c : cases) {
    const LiftAccessParams params = ForwardedLiftParams(c.choice, 20000, FamilyOfNode(c.forwarder),
                                                        kUserFloorTableUsers);
    ExpectRoundTrip(Forwarded(c.forwarder, c.sub), params, 0, 40,
                    "forwarder " + std::to_string(c.forwarder) + " sub " + std::to_string(c.sub));
  }
}

TEST_F(LiftFloorTransferTest, ForwardersWrapTheFrameWithItsLengthAndPort) {
  const LiftAccessParams params = ForwardedLiftParams(LiftCapacityChoice::k1024, 20000, 22, kUserFloorTableUsers);
  const FloorTable table = Pattern(kUserFloorTableUsers);
  // The same single user goes by three routes, so the frames differ in their wrapping and in the
  // lift's number.
  for (const LiftRoute& route : {Forwarded(kForwarder22, 9), Forwarded(kForwarder22, 8), Forwarded(kForwarder13, 8)})
    ASSERT_EQ(LiftTransferResult::kDone,
              LiftFloorTransfer(*link, LiftEditor::kPerUser, route, params).Write(table, 0, 0));
  const auto wrapped22 = Bodies(kForwarder22, 0x30);
  ASSERT_EQ(2u, wrapped22.size());
  // After the wrapper comes the length 09 and then the inner frame of nine bytes: lift 09, command
  // 20, address 2500, count 04 and four floor bytes. The third byte is the port, 02 for lift 9 and
  // 01 for lift 8 in the next frame.
  EXPECT_EQ("2030020064000909202500040102030", wrapped22[0].substr(0, 31));
  EXPECT_EQ("203001006400090820250004", wrapped22[1].substr(0, 24));
  // This forwarder's wrapper has no port: node 17 (23), command 23, length 09, then the inner
  // frame for lift 8.
  EXPECT_EQ(std::vector<std::string>{"172309082025000401020304"}, Bodies(kForwarder13, 0x23));
}

TEST_F(LiftFloorTransferTest, Family9FramesStopAtThe32ByteBoundaries) {
  const auto params = DirectLiftParams(9, 50000, kUserFloorTableUsers);
  ASSERT_TRUE(params);
  std::vector<std::pair<uint32_t, uint32_t>> steps;
  LiftFloorTransfer transfer(*link, LiftEditor::kPerUser, Direct(19), *params);
  ASSERT_EQ(LiftTransferResult::kDone,
            transfer.Write(Pattern(kUserFloorTableUsers), 5, 20,
                           OnAccepted([&](uint32_t first, uint32_t users) { steps.emplace_back(first, users); })));
  const auto bodies = Bodies(19, 0x20);
  ASSERT_EQ(3u, bodies.size());
  // A user takes 4 bytes here, so user 5 lies 5 * 4 = 20 (0x14) bytes in, at 0x1614. The boundary
  // at 0x1620 leaves room for 12 (0x0C) bytes, or three users; eight follow from 0x1620 and the
  // last five from 0x1640.
  EXPECT_EQ("132016140C", bodies[0].substr(0, 10));
  EXPECT_EQ("1320162020", bodies[1].substr(0, 10));
  EXPECT_EQ("1320164014", bodies[2].substr(0, 10));
  // The bodies are hex text: ten digits of header, then two for each of the 12 data bytes.
  EXPECT_EQ(10u + 2 * 12, bodies[0].size());
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{5, 3}, {8, 8}, {16, 5}}), steps);
}

TEST_F(LiftFloorTransferTest, FortyThousandUsersOnFamily22KeepTwoBytesFromUser0At0x50000) {
  const auto params = DirectLiftParams(22, 40000, kLiftFloorArrayUsers);
  ASSERT_TRUE(params);
  // With 40,000 users an entry shrinks to 16 floors, or two bytes.
  EXPECT_EQ(16u, params->width);
  EXPECT_EQ(40000u, params->capacity);
  FloorTable table(kLiftFloorArrayUsers);
  // Floors count from 1, so floor 1 is the lowest bit of the first byte (01) and floor 16 the
  // highest bit of the second (80).
  table.Set(100, 1, true);
  table.Set(100, 16, true);
  ASSERT_EQ(LiftTransferResult::kDone,
            LiftFloorTransfer(*link, LiftEditor::kPerLift, Direct(32), *params).Write(table, 100, 100));
  // User 100 lies 100 * 2 = 200 (0xC8) bytes past 0x50000, which gives the address 000500C8,
  // followed by the length 0002 and the bytes 01 80.
  EXPECT_EQ(std::vector<std::string>{"20A5000500C800020180"}, Bodies(32, 0xA5));
}

TEST_F(LiftFloorTransferTest, ExtendedFramesStopAtThe2048ByteBoundary) {
  const auto params = DirectLiftParams(22, 10000, kUserFloorTableUsers);  // 64 floors
  ASSERT_TRUE(params);
  ASSERT_EQ(LiftTransferResult::kDone,
            LiftFloorTransfer(*link, LiftEditor::kPerLift, Direct(32), *params)
                .Write(Pattern(kUserFloorTableUsers), 250, 270));
  const auto bodies = Bodies(32, 0xA5);
  // Six users up to 0x50800, then the other fifteen.
  ASSERT_EQ(2u, bodies.size());
  // At 8 bytes a user, user 250 lies at 0x50000 + 2000 = 0x507D0. The 48 (0x30) bytes up to
  // 0x50800 hold six users, and the other 15 take 120 (0x78).
  EXPECT_EQ("20A5000507D00030", bodies[0].substr(0, 16));
  EXPECT_EQ("20A5000508000078", bodies[1].substr(0, 16));
}

TEST_F(LiftFloorTransferTest, ThePerUserEditorsExtendedFramesCrossThe2048ByteBoundary) {
  // 64 floors from 0x50000: user 510 at 0x50FF0 lies 16 bytes before a boundary, user
  // 250 at 0x507D0 48 bytes before one. The per-user editor fills each frame; the per-lift
  // editor stops at the boundary.
  const auto direct = DirectLiftParams(22, 10000, kUserFloorTableUsers);
  ASSERT_TRUE(direct);
  const LiftAccessParams forwarded =
      ForwardedLiftParams(LiftCapacityChoice::kInstallation, 10000, 22, kUserFloorTableUsers);
  const struct {
    const char* what;
    LiftRoute route;
    LiftAccessParams params;
    LiftEditor editor;
    uint32_t first, last;
    // A direct frame holds up to 16 users and a forwarded one up to 14. From 510 the per-lift
    // editor sends 2 users up to 0x51000, then 16 and 14; the per-user editor sends 16 and 16.
    std::vector<uint32_t> frames;  // users of each frame
  } cases[] = {
      {"direct from 510, per user", Direct(32), *direct, LiftEditor::kPerUser, 510, 541, {16, 16}},
      {"direct from 510, per lift", Direct(32), *direct, LiftEditor::kPerLift, 510, 541, {2, 16, 14}},
      {"forwarded from 250, per user", Forwarded(kForwarder22, 9), forwarded, LiftEditor::kPerUser, 250, 277, {14, 14}},
      {"forwarded from 250, per lift", Forwarded(kForwarder22, 9), forwarded, LiftEditor::kPerLift, 250, 277,
       {6, 14, 8}},
  };
  const FloorTable written = Pattern(kUserFloorTableUsers);
  for (const auto& c : cases) {
    LiftFloorTransfer transfer(*link, c.editor, c.route, c.params);
    std::vector<uint32_t> frames;
    // The callback holds frames by reference and serves both the write and the read, so the vector
    // must be cleared between the two.
    const LiftFrameSteps steps = OnAccepted([&](uint32_t, uint32_t users) { frames.push_back(users); });
    ASSERT_EQ(LiftTransferResult::kDone, transfer.Write(written, c.first, c.last, steps)) << c.what;
    EXPECT_EQ(c.frames, frames) << c.what;
    // What the controller keeps is what was written, whichever frames carried it.
    FloorTable back(kUserFloorTableUsers);
    frames.clear();
    ASSERT_EQ(LiftTransferResult::kDone, transfer.Read(back, c.first, c.last, steps)) << c.what;
    EXPECT_EQ(c.frames, frames) << c.what;
    for (uint32_t u = c.first; u <= c.last; ++u)
      ASSERT_TRUE(std::equal(written.Entry(u), written.Entry(u) + kFloorEntryBytes, back.Entry(u))) << c.what << " " << u;
  }
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(LiftFloorTransferTest, RangesStayInsideTheControllerAndTheFloorTable) {
  // Family 22 of an installation of 50,000 users: the per-user table holds 20,000.
  const auto params = DirectLiftParams(22, 50000, kUserFloorTableUsers);
  ASSERT_TRUE(params);
  // The capacity is the smaller of what the installation and the table allow, so entries past the
  // table's end are never addressed.
  EXPECT_EQ(kUserFloorTableUsers, params->capacity);
  FloorTable table = Pattern(kUserFloorTableUsers);
  LiftFloorTransfer transfer(*link, LiftEditor::kPerUser, Direct(32), *params);
  uint32_t highest = 0;
  ASSERT_EQ(LiftTransferResult::kDone,
            transfer.Write(table, 19990, 65535,
                           OnAccepted([&](uint32_t first, uint32_t users) { highest = first + users - 1; })));
  EXPECT_EQ(19999u, highest);
  ASSERT_EQ(LiftTransferResult::kDone, transfer.Read(table, 30000, 40000,
                                                     OnAccepted([&](uint32_t first, uint32_t) { highest = first; })));
  EXPECT_EQ(19999u, highest) << "a start above the end becomes the end";

  uint32_t first = 0, last = 99999;
  // The range is changed in place. Family 5 takes 5,000 users, so the last becomes 4999.
  ClampLiftRange(*DirectLiftParams(5, 50000, kUserFloorTableUsers), first, last);
  EXPECT_EQ(4999u, last);
  first = 7000;
  // The last is still 4999 from the call before, so a first of 7000 is pulled down to it and the
  // range holds one user.
  ClampLiftRange(*DirectLiftParams(5, 50000, kUserFloorTableUsers), first, last);
  EXPECT_EQ(4999u, first);
}

TEST_F(LiftFloorTransferTest, ControllersWithoutLiftFramesAreRefusedBeforeAnythingIsSent) {
  // The refusal comes in two ways: family 21 gets no parameters at all, while family 8 gets them
  // and is turned down by the transfer with kNoFrame.
  EXPECT_FALSE(DirectLiftParams(21, 50000, kUserFloorTableUsers));
  const auto family8 = DirectLiftParams(8, 50000, kUserFloorTableUsers);
  ASSERT_TRUE(family8);
  EXPECT_EQ(LiftTransferResult::kNoFrame,
            LiftFloorTransfer(*link, LiftEditor::kPerUser, Direct(18), *family8)
                .Write(Pattern(kUserFloorTableUsers), 0, 10));
  // The empty frame log shows that the refusal came before the link was used.
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
}

TEST_F(LiftFloorTransferTest, RefusedFrameOffersRetryThenCancelEndsTheTransfer) {
  const auto params = DirectLiftParams(5, 50000, kUserFloorTableUsers);
  ASSERT_TRUE(params);
  ASSERT_EQ("OK", sim->Control("MISBEHAVE status 2").substr(0, 2));
  prompts.answers = {IDRETRY};  // the second try goes through; the status is refused once
  LiftFloorTransfer transfer(*link, LiftEditor::kPerUser, Direct(15), *params);
  ASSERT_EQ(LiftTransferResult::kDone, transfer.Write(Pattern(kUserFloorTableUsers), 0, 20));
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find(" Direct to 15\n"));
  EXPECT_EQ(3u, Bodies(15, 0x47).size()) << "16 users, the same frame again, then 5";

  ASSERT_EQ("OK", sim->Control("MISBEHAVE status 2").substr(0, 2));
  const LiftAccessParams forwarded = ForwardedLiftParams(LiftCapacityChoice::k630, 20000, 13, kUserFloorTableUsers);
  // No answer is queued this time, and the transfer ends as cancelled.
  EXPECT_EQ(LiftTransferResult::kCancelled,
            LiftFloorTransfer(*link, LiftEditor::kPerUser, Forwarded(kForwarder13, 9), forwarded)
                .Write(Pattern(kUserFloorTableUsers), 0, 20));
  // The texts add up over both transfers, so the new prompt is the second, and it names the
  // forwarder as well as the lift.
  ASSERT_EQ(2u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[1].find("Via(023) to 09\n"));
  // One frame in the log means that neither a second try nor the rest of the 21 users was sent
  // after the cancel.
  EXPECT_EQ(1u, Bodies(kForwarder13, 0x23).size());
}

}  // namespace
}  // namespace vigil::test
