// The door, relay and arm commands of plan objects against the stand-in (the frames on
// the wire, the stand-in's doors, the cached words), the mailbox and intercom commands,
// the jumps and tool buttons, and the refusals that send nothing and change nothing.
#include <gtest/gtest.h>

#include "point_command_fixture.h"

namespace vigil::test {
namespace {

class PointCommands : public PointCommandFixture {};

TEST_F(PointCommands, DoubleClickOnAFamilyZeroDoorOpensItsDoor) {
  PlanPoint door = Point(PlanObjectKind::Reader, 4, 2);
  EXPECT_EQ(Run(door, PointCommand::MomentaryOutput), 0x20u);
  EXPECT_EQ(sent, std::vector<std::string>{"A106042303022184"});
  EXPECT_EQ(NodeValue(4, "rdr2"), "1/0/0/132") << "door 2 open, momentarily";
  EXPECT_EQ(door.state, 0x20u);
  EXPECT_EQ(Word(4, 1), 0x20u);
  EXPECT_EQ(SimWord(4, 1), 0x20u);
  EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Success});
}

TEST_F(PointCommands, DoorFramesOfEachFamily) {
  // stateWord is the cached word the reply must land in. The cases on families 0 and 22 use the
  // point less one, such as door 16 in word 15, while those on families 7, 9 and 12 use word 0.
  struct Case {
    int node;
    uint32_t point;
    PointCommand command;
    const char* frame;
    int stateWord;
  } cases[] = {
      {4, 16, PointCommand::Arm,
       "A1060423031021"
       "80",
       15},
      {9, 1, PointCommand::ContinuousOutput, "A103092182", 0},
      {12, 1, PointCommand::StopOutput, "A1040C240002", 0},
      {12, 1, PointCommand::Arm, "A1040C240101", 0},
      {7, 1, PointCommand::Disarm, "A10407240100", 0},
      {22, 3, PointCommand::Arm,
       "A10A1630010100000303"
       "2180",
       2},
      {22, 12, PointCommand::StopOutput,
       "A10A163002010000030C"
       "2183",
       11},
      {30, 18, PointCommand::MomentaryOutput, "A1041E218401", 17},
  };
  for (const Case& c : cases) {
    PlanPoint p = Point(PlanObjectKind::Reader, c.node, c.point);
    feedback.sounds.clear();
    const std::optional<uint32_t> state = Run(p, c.command);
    EXPECT_EQ(sent, std::vector<std::string>{c.frame}) << c.frame;
    EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Success}) << c.frame;
    // An empty optional equals no number, so this line also fails when the command itself did.
    EXPECT_EQ(state, Word(c.node, c.stateWord)) << c.frame;
  }
  // The stand-in's doors and the states the replies gave.
  EXPECT_EQ(Word(4, 15), 0x08u) << "door 16 armed";
  EXPECT_EQ(Word(9, 0), 0x20u) << "held open";
  // Node 12 was stopped and then armed by two cases in a row, so this value depends on the order
  // of the table.
  EXPECT_EQ(NodeValue(12, "rdr0"), "0/1/0/128") << "closed, then armed";
  EXPECT_EQ(Word(12, 0), 0x08u);
  EXPECT_EQ(NodeValue(7, "rdr0"), "0/0/0/129");
  EXPECT_EQ(NodeValue(22, "rdr3"), "0/1/0/128");
  EXPECT_EQ(Word(22, 2), 0x08u);
  EXPECT_EQ(NodeValue(30, "rdr18"), "1/0/0/132");
  // Only the open bit is compared, because the mask leaves the other bits of the word out of the
  // check.
  EXPECT_EQ(Word(30, 17) & 0x20u, 0x20u) << "WG-2 open in word 17";
}

TEST_F(PointCommands, RelayOutputsSwitchAndOtherCommandsAreNotSupported) {
  // On this family-0 node point 16 is still a door, and point 18 is relay output DO 2. Its bit is
  // 0x20 both in the frame's last byte and in byte 2 of word 19, which gives 0x00200000 beside the
  // input's 0x1.
  PlanPoint relay = Point(PlanObjectKind::Reader, 4, 18);
  Run(relay, PointCommand::ContinuousOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"A10604210100"
                                           "0020"});
  EXPECT_EQ(NodeValue(4, "do"), "2");
  EXPECT_EQ(Word(4, 19), 0x00200001u) << "DO 2 in byte 2, DI 1 in byte 0";
  Run(relay, PointCommand::StopOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"A10604210000"
                                           "0020"});
  EXPECT_EQ(Word(4, 19), 0x00000001u);

  // Point 64 still has a state word, so the command is not refused. It goes out with an empty
  // output mask instead.
  PlanPoint beyond = Point(PlanObjectKind::Reader, 4, 64);
  Run(beyond, PointCommand::ContinuousOutput);
  EXPECT_EQ(sent, std::vector<std::string>{"A10604210100"
                                           "0000"})
      << "no output past DO 4";
  EXPECT_EQ(NodeValue(4, "do"), "0");

  // A command the relays do not take sends nothing; the object takes the relay's word.
  relay.state = 0x1234;
  // The unsupported command reads word 17, the point number less one, and not word 19, where the
  // switched outputs showed above.
  Word(4, 17) = 0x00A5;
  const size_t sounds = feedback.sounds.size();
  EXPECT_EQ(Run(relay, PointCommand::Arm), 0x00A5u);
  EXPECT_EQ(relay.state, 0x00A5u);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(feedback.messages, std::vector<std::string>{"No Support !"});
  EXPECT_EQ(feedback.sounds.size(), sounds) << "no failure sound";
}

TEST_F(PointCommands, FailedOrRefusedCommandChangesNoState) {
  // 0x28 is armed (0x08) together with open (0x20). One attempt is refused by the controller and
  // the next gets no answer, and neither may touch the object or the cached word.
  Word(4, 1) = 0x28;
  PlanPoint door = Point(PlanObjectKind::Reader, 4, 2);
  door.state = 0x28;
  ASSERT_EQ(sim->Control("MISBEHAVE status 0"), "OK");
  EXPECT_FALSE(Run(door, PointCommand::MomentaryOutput).has_value());
  EXPECT_EQ(sent.size(), 1u);
  ASSERT_EQ(sim->Control("SILENT 1 4 1"), "OK");
  EXPECT_FALSE(Run(door, PointCommand::MomentaryOutput).has_value());
  EXPECT_EQ(door.state, 0x28u);
  EXPECT_EQ(Word(4, 1), 0x28u);
  EXPECT_EQ(feedback.sounds, (std::vector<PointSound>{PointSound::Failure, PointSound::Failure}));
  EXPECT_TRUE(guarded->GuardsIntact());
}

TEST_F(PointCommands, PointsOutsideTheNodesWordsAreRefusedUnsent) {
  // Some points fall outside the 64 words: door 65, mailbox 257 (32 + 256 / 8 = 64) and DIO point
  // 1024 (1024 / 16 = 64). Others have a word and are refused all the same: floor 65 would lie in
  // word 42, but the floor command carries eight bytes, enough for 64 floors, and DIO point 100
  // would lie in word 6.
  struct Case {
    PlanObjectKind kind;
    int node;
    uint32_t point;
  } cases[] = {{PlanObjectKind::Reader, 4, 0},       {PlanObjectKind::Reader, 4, 65},
               {PlanObjectKind::Reader, 30, 0},      {PlanObjectKind::Reader, 30, 999999999},
               {PlanObjectKind::Mailbox, 9, 257},    {PlanObjectKind::Elevator, 9, 65},
               {PlanObjectKind::Elevator, 4, 17},    {PlanObjectKind::DigitalIo, 23, 1024},
               {PlanObjectKind::DigitalIo, 23, 100}, {PlanObjectKind::Elevator, 7, 1}};
  for (const Case& c : cases) {
    PlanPoint p = Point(c.kind, c.node, c.point);
    // A state no command here would produce, so any write to the object shows.
    p.state = 77;
    feedback.sounds.clear();
    EXPECT_FALSE(Run(p, PointCommand::MomentaryOutput).has_value()) << c.node << ":" << c.point;
    EXPECT_EQ(p.state, 77u);
    EXPECT_TRUE(sent.empty()) << c.node << ":" << c.point;
    EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Failure})
        << c.node << ":" << c.point;
  }
  // Writing through an index worked out from a point like 999999999 would land far outside the
  // table.
  EXPECT_TRUE(guarded->GuardsIntact());
}

TEST_F(PointCommands, MailboxOpensItsBoxAndKeepsItsState) {
  PlanPoint box = Point(PlanObjectKind::Mailbox, 9, 0);
  box.state = 1;
  EXPECT_EQ(Run(box, PointCommand::MomentaryOutput), 1u);
  EXPECT_EQ(box.point, 1u) << "box 0 is box 1";
  EXPECT_EQ(sent, std::vector<std::string>{"A10409219001"});
  // Each mailbox takes 4 bits, lowest first: the node's four boxes read 1, 1, 1 and, for the
  // opened box 1, 3. The object nevertheless keeps its own state of 1.
  EXPECT_EQ(SimWord(9, 32), 0x1113u) << "box 1 open";
  EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Success});
}

TEST_F(PointCommands, IntercomAcknowledgeClearsItsAlarmBitInTheFlagFile) {
  ASSERT_EQ(sim->Control("KCA 3 12 5632"), "OK 03S0000012.kca");  // bits 9, 10 and 12
  // Sub-kind 2 clears bit 12 here: 5632 is 0x1600, which leaves 0x600. The file holds it low byte
  // first, and the expected string needs its explicit length because it contains zero bytes.
  PlanPoint intercom = Point(PlanObjectKind::Interphone, 3, 12, 2);
  EXPECT_EQ(Run(intercom, PointCommand::MomentaryOutput), 0x600u);
  EXPECT_EQ(ReadFileBytes(Events() + "/03S0000012.kca"), std::string("\x00\x06\x00\x00", 4));
  EXPECT_TRUE(sent.empty());

  // No flag file exists for this intercom yet. The acknowledge creates one with a zero word, and
  // the state goes from 9 to 0.
  PlanPoint fresh = Point(PlanObjectKind::Interphone, 5, 1, 0);
  fresh.state = 9;
  EXPECT_EQ(Run(fresh, PointCommand::MomentaryOutput), 0u);
  EXPECT_EQ(ReadFileBytes(Events() + "/05S0000001.kca"), std::string(4, '\0'));

  PlanPoint unreachable = Point(PlanObjectKind::Interphone, 5, 2, 0);
  unreachable.state = 9;
  // A directory of that name cannot be opened for writing even by root, so the failure does not
  // depend on who runs the test.
  ASSERT_EQ(::mkdir((Events() + "/05S0000002.kca").c_str(), 0755), 0);  // not a file
  EXPECT_FALSE(Run(unreachable, PointCommand::MomentaryOutput).has_value());
  EXPECT_EQ(unreachable.state, 9u);
  ASSERT_EQ(feedback.messages.size(), 1u);
  EXPECT_NE(feedback.messages[0].find("05S0000002.kca: Is a directory"), std::string::npos)
      << feedback.messages[0];
  EXPECT_EQ(feedback.sounds, std::vector<PointSound>{PointSound::Failure});
}

TEST_F(PointCommands, AnIdThatIsNoObjectCommandDoesNothing) {
  PlanPoint door = Point(PlanObjectKind::Reader, 4, 2);
  // RunId takes the bare number, past the PointCommand type. Unlike a refused point, an unknown id
  // does not even play the failure sound.
  for (int id : {0, 33097, 33103}) EXPECT_FALSE(RunId(door, id).has_value()) << id;
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(feedback.sounds.empty());
}

TEST_F(PointCommands, JumpsOpenTheirPlanAndToolButtonsRunTheirCommand) {
  PlanPoint jump = Point(PlanObjectKind::FloorPlan, 1, 0);
  jump.note = "/plans/Hall.pic";
  Run(jump, PointCommand::MomentaryOutput);
  EXPECT_EQ(feedback.plans, std::vector<std::string>{"/plans/Hall.pic"});
  // Five buttons are pressed and three commands come back: a sub-kind without a command runs
  // nothing and reports nothing.
  for (int subKind : {3, 0, 6, 7, -1}) {
    PlanPoint tool = Point(PlanObjectKind::Dialog, 1, 0, subKind);
    Run(tool, PointCommand::MomentaryOutput);
  }
  EXPECT_EQ(feedback.commands, (std::vector<int>{33007, 33006, 33026}));
  EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace vigil::test
