// Lift floors and DIO outputs of plan objects against the stand-in: the floor word and
// the output value change, and go to the server, only after the controller took the
// command.
#include <gtest/gtest.h>

#include "point_command_fixture.h"

namespace vigil::test {
namespace {

class LiftDioCommands : public PointCommandFixture {
 protected:
  // The point-state reports (c_cmd 1007) the stand-in received.
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const std::string& line : sim->LogLines("JSON ")) {
      if (line.find("\"c_cmd\":1007") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

// Floor f lies in word 40 + (f - 1) / 32 at bit (f - 1) % 32, so floor 40 gives word 41, bit 7,
// mask 0x80. In the frame it is bit 7 of the fifth floor byte, since 39 / 8 = 4.
TEST_F(LiftDioCommands, FloorFortyTogglesBitSevenOfWordFortyOneAndReportsIt) {
  PlanPoint floor = Point(PlanObjectKind::Elevator, 9, 40);
  EXPECT_EQ(Run(floor, PointCommand::MomentaryOutput), 1u);
  EXPECT_EQ(sent, std::vector<std::string>{"A10D0921910000000080000000"
                                           "0000"});
  EXPECT_EQ(Word(9, 41), 0x80u);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("\"Index\":41"), std::string::npos) << Reports()[0];
  EXPECT_EQ(SimWord(9, 41), 0x80u);

  EXPECT_EQ(Run(floor, PointCommand::MomentaryOutput), 0u);
  EXPECT_EQ(sent, std::vector<std::string>{"A10D0921910000000080000000"
                                           "0002"});
  EXPECT_EQ(Word(9, 41), 0u);
  EXPECT_EQ(SimWord(9, 41), 0u);
  EXPECT_EQ(feedback.sounds, (std::vector<PointSound>{PointSound::Success, PointSound::Success}));
}

TEST_F(LiftDioCommands, FloorCommandThatFailsChangesAndReportsNothing) {
  Word(9, 40) = 0x4;  // floor 3 enabled
  PlanPoint floor = Point(PlanObjectKind::Elevator, 9, 3);
  ASSERT_EQ(sim->Control("MISBEHAVE status 1"), "OK");
  // The object starts at 1 and the word at 0x4, so a toggle that went ahead in spite of the
  // failure would clear both and show below.
  floor.state = 1;
  EXPECT_FALSE(Run(floor, PointCommand::MomentaryOutput).has_value());
  ASSERT_EQ(sim->Control("SILENT 1 9 1"), "OK");
  EXPECT_FALSE(Run(floor, PointCommand::MomentaryOutput).has_value());
  EXPECT_EQ(floor.state, 1u);
  EXPECT_EQ(Word(9, 40), 0x4u);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(feedback.sounds, (std::vector<PointSound>{PointSound::Failure, PointSound::Failure}));
}

TEST_F(LiftDioCommands, FloorReportTheServerDidNotAnswerIsHeard) {
  PlanPoint floor = Point(PlanObjectKind::Elevator, 9, 1);
  // The settings are used up one per request, in this order. Without the normal one first, the
  // floor command itself would go unanswered.
  ASSERT_EQ(sim->Control("MISBEHAVE normal"), "OK");   // the floor command
  ASSERT_EQ(sim->Control("MISBEHAVE noreply"), "OK");  // the report
  EXPECT_EQ(Run(floor, PointCommand::MomentaryOutput), 1u) << "the controller took it";
  EXPECT_EQ(Word(9, 40), 1u);
  EXPECT_EQ(feedback.sounds, (std::vector<PointSound>{PointSound::Success, PointSound::Failure}));
}

TEST_F(LiftDioCommands, AllFloorsAndFamily22FloorRelease) {
  // Point 255 sends eight FF bytes for 64 floors, and its on/off state is kept in the bit of floor
  // 64: word 41, bit 31.
  PlanPoint all = Point(PlanObjectKind::Elevator, 30, 255);
  EXPECT_EQ(Run(all, PointCommand::MomentaryOutput), 1u);
  EXPECT_EQ(sent, std::vector<std::string>{"A10D1E2191FFFFFFFFFFFFFFFF"
                                           "0000"});
  EXPECT_EQ(Word(30, 41), 0x80000000u);
  EXPECT_EQ(SimWord(30, 40), 0xFFFFFFFFu);

  // A release point is 10000 plus the floor. The command rewrites the object's point from 10040 to
  // 40 and its state from 5 to 0.
  PlanPoint release = Point(PlanObjectKind::Elevator, 30, 10040);
  release.state = 5;
  EXPECT_EQ(Run(release, PointCommand::MomentaryOutput), 0u);
  EXPECT_EQ(sent, std::vector<std::string>{"A1071E2192290"
                                           "2BC07"});
  EXPECT_EQ(release.point, 40u) << "the floor is kept";
  EXPECT_EQ(feedback.sounds.back(), PointSound::FloorRelease);
}

TEST_F(LiftDioCommands, DioOutputsToggleAfterTheControllerTookThem) {
  // DIO points take 2 bits each, 16 to a word: 517 / 16 = 32 with 5 left over, so the value sits
  // at bit 10 of word 32. The frame carries 517 - 512 = 5 as its last byte.
  PlanPoint output = Point(PlanObjectKind::DigitalIo, 23, 517);
  Run(output, PointCommand::MomentaryOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"A104171701"
                                           "05"});
  EXPECT_EQ(Word(23, 32), 1u << 10);
  EXPECT_EQ(SimWord(23, 32), 1u << 10);
  Run(output, PointCommand::MomentaryOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"A104171702"
                                           "05"});
  EXPECT_EQ(Word(23, 32), 0u);

  // 529 - 512 = 17 goes out as 0011 in a Modbus single-coil write (function 05, FF00 for on) to
  // unit 19 hex, node 25. The state is at bit 2 of word 33.
  PlanPoint raw = Point(PlanObjectKind::DigitalIo, 25, 529);
  Run(raw, PointCommand::MomentaryOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"0106721D000000"
                                           "06190500"
                                           "11FF00"});
  EXPECT_EQ(Word(25, 33), 1u << 2);
  EXPECT_EQ(SimWord(25, 33), 1u << 2);

  ASSERT_EQ(sim->Control("MISBEHAVE status 0"), "OK");
  Run(output, PointCommand::MomentaryOutput);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Word(23, 32), 0u) << "a refused output keeps its value";
  EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Failure})
      << "a DIO output that was taken has no beep";
}

}  // namespace
}  // namespace vigil::test
