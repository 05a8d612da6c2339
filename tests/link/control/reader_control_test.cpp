// The reader control against the stand-in: every family's command bodies reach the
// simulated reader they address and the status read shows its state, reader lists are
// built only from replies that arrived, door commands are logged before their frames,
// open all, the timed opening, and node names sent back at close.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "link/control/controller_reply.h"
#include "link/control/reader_control.h"
#include "shell/login/login_accounts.h"
#include "shell/operator_event.h"

namespace vigil::test {
namespace {

// Area 1: one node per way of addressing readers.
const char* kReaderNetwork = R"({"areas": [
  {"area": 1, "name": "Plant", "nodes": [
    {"node": 1, "family": 0, "name": "Panel", "readers": 6, "offline_readers": 4,
     "reader_doors": [11, 12, 13], "wiegand_doors": [21, 22]},
    {"node": 2, "family": 9, "name": "Single", "version": 110, "door": 40},
    {"node": 3, "family": 18},
    {"node": 4, "family": 12},
    {"node": 5, "family": 22, "ctl_code": 0},
    {"node": 6, "family": 22, "ctl_code": 197, "readers": 512,
     "reader_doors": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]},
    {"node": 7, "family": 22, "ctl_code": 197, "readers": 4},
    {"node": 8, "family": 6},
    {"node": 9, "family": 14},
    {"node": 10, "family": 0, "online": false},
    {"node": 11, "family": 5, "polled": false}]}]})";

wxString DoorName(uint8_t area, uint8_t door) { return wxString::Format("D%d-%d", area, door); }

class ReaderControlTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    StartSim(kReaderNetwork);
    ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
    control = std::make_unique<ReaderControl>(
        *client, guarded->table, DoorName, [this](uint8_t code, int node, int reader, int area) {
          events.push_back({code, node, reader, area, Frames().size()});
        });
    control->m_nArea = 1;
  }

  // Selects `node` and the reader-list entry that starts with `prefix`.
  void Select(int node, const std::string& prefix) {
    control->SelectNode(node);
    const auto& entries = control->Readers().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].StartsWith(wxString::FromUTF8(prefix))) {
        control->SelectReader(static_cast<int>(i));
        return;
      }
    }
    ADD_FAILURE() << "no reader entry " << prefix << " on node " << node;
  }

  struct Event {
    uint8_t code;
    int node, reader, area;
    size_t framesBefore;
  };
  std::vector<Event> events;
  std::unique_ptr<ReaderControl> control;
};

struct ReaderCase {
  const char* name;
  int node;
  const char* entry;   // reader-list entry to select
  int slot;            // the stand-in's reader slot it addresses
  bool arms;           // arm and disarm are supported
  bool reportsStatus;  // the status read reports its door and security
};

const ReaderCase kReaderCases[] = {
    {"family 0 reader 2", 1, "02:", 2, true, true},
    {"family 0 WG-2", 1, "WG-2", 18, false, false},
    {"family 9 node", 2, "D1-40", 0, true, true},
    {"family 18 node", 3, "D1-3", 0, true, true},
    {"family 12 node", 4, "D1-4", 0, true, true},
    {"family 22 plain WG-1", 5, "WG1", 17, true, true},
    {"family 22 plain WG-2", 5, "WG2", 18, true, true},
    {"family 22 sub-nodes WG-2", 6, "WG2", 18, true, true},
    {"family 22 sub-nodes reader 10 alone", 6, "10:", 10, true, true},
    {"family 22 sub-nodes reader 3 through the bus", 7, "03:", 3, true, true},
};

TEST_F(ReaderControlTest, EveryOperationOfEveryFamilyBodyReachesItsReader) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.name);
    Select(c.node, c.entry);
    const std::string slot = "rdr" + std::to_string(c.slot);
    const auto reader = [&] { return NodeValue(1, c.node, slot); };
    const auto status = [&](int door, int security) {
      control->m_state = {7, 7};
      ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Status, 1, c.node, kOpenMomentary), 1);
      if (c.reportsStatus) {
        EXPECT_EQ(control->m_state.door, door);
        EXPECT_EQ(control->m_state.security, security);
      } else {
        EXPECT_EQ(control->m_state.door, 7) << "this selection reports no state";
      }
    };
    if (c.arms) {
      ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Arm, 1, c.node, kOpenMomentary), 1);
      EXPECT_EQ(reader(), "0/1/0/128");
    }
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, c.node, kOpenNormallyOpen), 1);
    if (c.arms) {
      EXPECT_EQ(reader(), "1/1/1/130");
    }
    status(1, c.arms ? 1 : 0);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Close, 1, c.node, kOpenMomentary), 1);
    if (c.arms) {
      EXPECT_EQ(reader().substr(0, 4), "0/1/");
    }
    if (c.arms) {
      ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Disarm, 1, c.node, kOpenMomentary), 1);
      EXPECT_EQ(reader(), "0/0/0/129");
    }
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, c.node, kOpenMomentary), 1);
    EXPECT_EQ(reader(), c.arms ? "1/0/0/132" : "1/0/0/-1") << "a port's door follows its output";
    status(1, 0);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Close, 1, c.node, kOpenMomentary), 1);
    // A port that was never armed and is closed again has nothing to show.
    EXPECT_EQ(reader(), c.arms ? "0/0/0/131" : "");
  }
  EXPECT_TRUE(boxes.empty());
}

// An opening or closing is an operator event once the controller took its frame; a
// status read or arming is none.
TEST_F(ReaderControlTest, DoorCommandsAreLoggedAfterTheControllerTookThem) {
  Select(1, "03:");
  const size_t before = Frames().size();
  ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, 1, kOpenMomentary), 1);
  ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Close, 1, 1, kOpenMomentary), 1);
  ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Arm, 1, 1, kOpenMomentary), 1);
  ASSERT_EQ(events.size(), 2u) << "only opening and closing are operator events";
  EXPECT_EQ(events[0].code, 24);
  EXPECT_EQ(events[1].code, 25);
  EXPECT_EQ(events[0].framesBefore, before + 1);
  EXPECT_EQ(events[1].framesBefore, before + 2);
  EXPECT_EQ(events[0].node, 1);
  EXPECT_EQ(events[0].reader, 3);
  EXPECT_EQ(events[0].area, 1);
}

// A door command that opened or closed nothing writes no operator event: a family
// without reader control (the box says so), a Wiegand port that cannot be armed, and a
// command that the operator cancelled after the controller did not answer.
TEST_F(ReaderControlTest, DoorCommandThatWasNotCarriedOutWritesNoEvent) {
  Select(8, "D1-8");
  const size_t before = Frames().size();
  EXPECT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, 8, kOpenMomentary), 0);
  EXPECT_EQ(control->ExecuteCommand(ReaderOperation::Close, 1, 8, kOpenMomentary), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The selected Controller didn't support specified function !");
  EXPECT_EQ(Frames().size(), before);
  Select(1, "WG-1");
  EXPECT_EQ(control->ExecuteCommand(ReaderOperation::Arm, 1, 1, kOpenMomentary), 0);
  EXPECT_EQ(boxes.size(), 3u);
  Select(2, "D1");
  ASSERT_EQ(sim->Control("SILENT 1 2 1"), "OK");
  answers = {IDCANCEL};
  EXPECT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, 2, kOpenMomentary), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(ReaderControlTest, ReaderListsOfEachFamily) {
  struct ListCase {
    int node;
    bool listEnabled, commandsEnabled;
    std::vector<std::string> entries;
  };
  const std::string online = "(On  Line)", offline = "(Off Line)";
  const auto pad = [](const std::string& door) {
    return door + std::string(32 - door.size(), ' ');
  };
  const ListCase cases[] = {
      {1,
       true,
       true,
       {"WG-1:D1-21", "WG-2:D1-22", "02:" + pad("D1-12") + online, "03:" + pad("D1-13") + offline}},
      {2, true, true, {"D1-40"}},
      {4, true, true, {"D1-4"}},
      {5, true, true, {"WG1:D1-1", "WG2:D1-2"}},
      {6, true, true, {"WG1:D1-1", "WG2:D1-2", "10:" + pad("D1-10") + online}},
      {9, false, true, {}},
      {10, false, false, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.node);
    control->SelectNode(c.node);
    const ReaderList& list = control->Readers();
    EXPECT_EQ(list.listEnabled, c.listEnabled);
    EXPECT_EQ(list.commandsEnabled, c.commandsEnabled);
    std::vector<std::string> texts;
    for (const wxString& e : list.entries) texts.emplace_back(e.utf8_str());
    EXPECT_EQ(texts, c.entries);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReaderControlTest, CancelledReaderQueryListsNoReaderFromMissingBytes) {
  // The port query is answered, the reader-mask query never: no reader may be listed
  // from the bytes of the earlier reply.
  control->SelectNode(1);
  ASSERT_EQ(control->Readers().entries.size(), 4u);
  ASSERT_EQ(sim->Control("MISBEHAVE normal"), "OK");
  ASSERT_EQ(sim->Control("MISBEHAVE noreply"), "OK");
  answers = {IDCANCEL};
  control->SelectNode(1);
  const ReaderList& list = control->Readers();
  EXPECT_EQ(list.readerMask, 0);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0], "WG-1:D1-21");
  EXPECT_EQ(list.entries[1], "WG-2:D1-22");
  // A cancelled port query leaves the ports without door names.
  answers = {IDCANCEL};
  ASSERT_EQ(sim->Control("MISBEHAVE noreply"), "OK");
  control->SelectNode(1);
  ASSERT_GE(control->Readers().entries.size(), 2u);
  EXPECT_EQ(control->Readers().entries[0], "WG-1:");
}

// A reply of area 1 that ends after `bytes` (hex, from the node on), for the message
// after `passed` others.
void CutReply(SimProcess& sim, int passed, const std::string& bytes) {
  for (int i = 0; i < passed; ++i) ASSERT_EQ(sim.Control("MISBEHAVE normal"), "OK");
  char count[3];
  std::snprintf(count, sizeof count, "%02X", static_cast<unsigned>(bytes.size() / 2));
  ASSERT_EQ(sim.Control("REPLY A1" + std::string(count) + bytes), "OK");
}

// A status reply that ends after its status is a failed try: the Retry box, and after
// Cancel the states stay as they were; the whole reply shows the open, armed door.
TEST_F(ReaderControlTest, AStatusReplyTooShortForItsStatesIsAFailedTry) {
  const struct {
    const char* name;
    int node;
    const char* entry;
    const char* nodeHex;
  } cases[] = {{"family 12", 4, "D1-4", "04"}, {"family 0 reader 2", 1, "02:", "01"},
               {"family 22 WG-1", 5, "WG1", "05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.node, c.entry);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Arm, 1, c.node, kOpenMomentary), 1);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Open, 1, c.node, kOpenNormallyOpen), 1);
    boxes.clear();
    control->m_state = {7, 7};
    CutReply(*sim, 0, std::string(c.nodeHex) + "03");
    answers = {IDCANCEL};
    EXPECT_EQ(control->ExecuteCommand(ReaderOperation::Status, 1, c.node, kOpenMomentary), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.StartsWith(RetryText(wxString())));
    EXPECT_EQ(control->m_state.door, 7);
    EXPECT_EQ(control->m_state.security, 7);
    // The whole reply.
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Status, 1, c.node, kOpenMomentary), 1);
    EXPECT_EQ(control->m_state.door, 1);
    EXPECT_EQ(control->m_state.security, 1);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Close, 1, c.node, kOpenMomentary), 1);
    ASSERT_EQ(control->ExecuteCommand(ReaderOperation::Disarm, 1, c.node, kOpenMomentary), 1);
  }
}

// A reader-list query whose reply ends before the bytes the list is built from is a
// failed try: the Retry box, and after Cancel nothing of it is listed or stored.
TEST_F(ReaderControlTest, AReaderQueryReplyTooShortForItsBytesListsNothingFromThem) {
  const std::string online = "(On  Line)", pad = std::string(32 - 5, ' ');
  const struct {
    const char* name;
    int node;
    int passed;         // queries answered whole before the cut one
    const char* bytes;  // the cut reply from the node on
    std::vector<std::string> entries;
  } cases[] = {
      {"family 0 ports (0x5A)", 1, 0, "0103", {"WG-1:", "WG-2:", "02:D1-12" + pad + online, "03:D1-13" + pad + "(Off Line)"}},
      {"family 0 mask without on-line bytes (0x15)", 1, 1, "0103000600", {"WG-1:D1-21", "WG-2:D1-22"}},
      {"family 0 door numbers (0x12)", 1, 2, "01030003", {"WG-1:D1-21", "WG-2:D1-22", "02:" + std::string(32, ' ') + online,
                                                          "03:" + std::string(32, ' ') + "(Off Line)"}},
      {"family 22 controller code (0x24)", 6, 0, "0603", {}},
      {"family 22 mask (0x12 0x81)", 6, 1, "0603", {"WG1:D1-1", "WG2:D1-2"}},
      {"family 22 door numbers (0x12 0x05)", 6, 2, "0603",
       {"Main   /WG-1", "WG Port/WG-2", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13",
        "14", "15", "16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    guarded->table.area[1].CtlCode[6] = 197;
    CutReply(*sim, c.passed, c.bytes);
    answers = {IDCANCEL};
    control->SelectNode(c.node);
    EXPECT_EQ(boxes.size(), 1u);
    std::vector<std::string> texts;
    for (const wxString& e : control->Readers().entries) texts.emplace_back(e.utf8_str());
    EXPECT_EQ(texts, c.entries);
    EXPECT_EQ(guarded->table.area[1].CtlCode[6], 197) << "the code is stored only from a reply that holds it";
  }
  // The whole replies.
  boxes.clear();
  control->SelectNode(6);
  ASSERT_EQ(control->Readers().entries.size(), 3u);
  EXPECT_EQ(control->Readers().entries[2], "10:" + wxString("D1-10") + wxString(' ', 27) + "(On  Line)");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReaderControlTest, OnlyTheFirstTwoQueriesOfAFamily22NodeNameTheNodeInTheirBox) {
  // Node 6 (family 22, sixteen sub-nodes) is asked 0x24, then 0x12 0x81, then 0x12 0x05;
  // the one that gets no answer asks Retry/Cancel, and Cancel is given.
  const wxString plain = RetryText(wxString());
  const struct {
    int answered;  // queries answered before the one that is not
    wxString box;
  } cases[] = {{0, plain + "(006)"}, {1, plain + "(006)"}, {2, plain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answered);
    boxes.clear();
    for (int i = 0; i < c.answered; ++i) ASSERT_EQ(sim->Control("MISBEHAVE normal"), "OK");
    ASSERT_EQ(sim->Control("MISBEHAVE noreply"), "OK");
    answers = {IDCANCEL};
    control->SelectNode(6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
  }
}

TEST_F(ReaderControlTest, NodeListShowsPolledNodesWithTheirState) {
  ASSERT_EQ(control->FillNodeList(1), 10);
  EXPECT_EQ(control->m_nNode, 1);
  EXPECT_EQ(control->Nodes()[0].text, "001:Panel                           (On  Line)");
  EXPECT_EQ(control->Nodes()[9].text.substr(0, 4), "010:");
  EXPECT_TRUE(control->Nodes()[9].text.EndsWith("(Off Line)"));
  EXPECT_EQ(control->FillNodeList(3), 0);
  EXPECT_EQ(control->m_nNode, 0);
}

TEST_F(ReaderControlTest, ButtonsSkipUnpolledAndOfflineNodes) {
  control->m_nNode = 11;  // not polled: nothing happens, nothing is shown
  const size_t before = Frames().size();
  EXPECT_FALSE(control->Command(ReaderOperation::Arm, kOpenMomentary));
  EXPECT_TRUE(boxes.empty());
  control->m_nNode = 10;
  EXPECT_FALSE(control->Command(ReaderOperation::Arm, kOpenMomentary));
  EXPECT_FALSE(control->Command(ReaderOperation::Open, kOpenMomentary));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Skip Instruction !");
  EXPECT_EQ(boxes[0].text, "Controller : 010 Off Line !");
  EXPECT_EQ(boxes[1].text, "Controller : 01:010 Off Line !");
  EXPECT_EQ(Frames().size(), before);
  // An on-line node: the command and then a status read.
  Select(2, "D1");
  EXPECT_TRUE(control->Command(ReaderOperation::Arm, kOpenMomentary));
  EXPECT_EQ(control->m_state.security, 1);
  EXPECT_EQ(Frames().back(), "A103022100");
}

TEST_F(ReaderControlTest, OpenAllReachesEveryReaderAndLogsEachOpening) {
  std::vector<std::string> visited;
  ASSERT_TRUE(control->RunAll(ReaderOperation::Open, kOpenNormallyOpen, [&](int area, int node) {
    visited.push_back(std::to_string(area) + ":" + std::to_string(node));
  }));
  EXPECT_EQ(visited.size(), 10u);
  EXPECT_EQ(NodeValue(1, 1, "rdr2"), "1/0/1/130");
  EXPECT_EQ(NodeValue(1, 1, "rdr17"), "1/0/0/-1");
  EXPECT_EQ(NodeValue(1, 2, "rdr0"), "1/0/1/130");
  EXPECT_EQ(NodeValue(1, 4, "rdr0"), "1/0/1/130");
  EXPECT_EQ(NodeValue(1, 6, "rdr10"), "1/0/1/130");
  EXPECT_EQ(NodeValue(1, 7, "rdr3"), "1/0/1/130");
  // Family 0 node 1: WG-1, WG-2 and readers 2 and 3; one each for nodes 2 to 5, three
  // for node 6, three for node 7; node 8's family is skipped, 9 has no list.
  size_t opens = 0;
  for (const Event& e : events) opens += e.code == 24;
  EXPECT_EQ(opens, 4u + 4u + 3u + 3u);
  EXPECT_EQ(control->m_nArea, 1);
  EXPECT_EQ(control->m_nNode, 1);
}

TEST_F(ReaderControlTest, OpenAllCommandsEachNodeWithTheFirstEntryOfItsFreshList) {
  // Node 1 (four entries) is visited before node 5 (family 22 without sub-nodes, WG1 and
  // WG2): node 5's one command is for its first entry, WG-1 (port byte 0), whatever
  // entry node 1 ended at.
  ASSERT_TRUE(control->RunAll(ReaderOperation::Open, kOpenNormallyOpen, {}));
  std::vector<std::string> node5;
  for (const std::string& frame : Frames())
    if (frame.rfind("A1040521", 0) == 0) node5.push_back(frame);
  EXPECT_EQ(node5, std::vector<std::string>{"A10405218200"});
}

TEST_F(ReaderControlTest, CancelInOpenAllEndsTheRunAtOnce) {
  ASSERT_EQ(sim->Control("SILENT 1 1 1"), "OK");
  answers = {IDCANCEL, IDCANCEL, IDCANCEL};  // the list queries of node 1, then its first opening
  EXPECT_FALSE(control->RunAll(ReaderOperation::Close, kOpenMomentary, {}));
  EXPECT_TRUE(events.empty()) << "the cancelled closing closed nothing";
  EXPECT_EQ(NodeValue(1, 2, "rdr0"), "") << "no later node got a command";
  // The lists stay at the node where the run stopped, with the readers loaded there:
  // no controller is asked again, so the Cancel is the last box.
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(control->m_nArea, 1);
  EXPECT_EQ(control->m_nNode, 1);
  ASSERT_EQ(control->Readers().entries.size(), 2u);
  EXPECT_EQ(control->Readers().entries[0], "WG-1:");
}

TEST_F(ReaderControlTest, TimedOpeningRunsUntilAFamilyWithoutIt) {
  // Nodes 4 (family 12) then 5 (family 22): the first is sent, the run stops silently.
  EXPECT_FALSE(control->TimedOpen(4, 6, 8 * 60 + 30, 17 * 60));
  EXPECT_EQ(NodeValue(1, 4, "timed"), "92:510-1020");
  EXPECT_EQ(NodeValue(1, 6, "timed"), "");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Frames().back(), "A107045C0001FE03FC");
  // Family 9 is refused with a message.
  EXPECT_FALSE(control->TimedOpen(2, 2, 0, 60));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No Support For this Controller !\n( Only for V3 Serial )");
}

TEST_F(ReaderControlTest, RenamedNodesAreSentBackOnce) {
  control->FillNodeList(1);
  EXPECT_FALSE(control->RenameNode("Panel")) << "the same name changes nothing";
  EXPECT_EQ(control->SendChangedNames(), 0);
  const std::string longName(40, 'N');
  EXPECT_TRUE(control->RenameNode(wxString::FromUTF8(longName)));
  EXPECT_EQ(control->Nodes()[0].text, wxString(std::string(35, 'N')));
  const size_t before = sim->LogLines("JSON ").size();
  EXPECT_EQ(control->SendChangedNames(), 1);
  const auto json = sim->LogLines("JSON ");
  ASSERT_EQ(json.size(), before + 1);
  EXPECT_NE(json.back().find("\"c_cmd\":1006"), std::string::npos);
  EXPECT_NE(json.back().find("\"Area\":1"), std::string::npos);
  // The stand-in now reports the new name to a fresh load.
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  EXPECT_EQ(NodeListText(guarded->table, 1, 1).substr(4, 35), wxString(std::string(35, 'N')));
  EXPECT_EQ(control->SendChangedNames(), 0);
}

TEST_F(ReaderControlTest, ARenamedNodeNeverEndsInHalfAPair) {
  control->FillNodeList(1);
  // 34 characters and one outside the basic plane: 36 units, of which 35 are kept.
  EXPECT_TRUE(control->RenameNode(wxString(34, 'N') + wxString::FromUTF8("\xF0\x9F\x98\x80")));
  EXPECT_EQ(control->Nodes()[0].text, wxString(34, 'N'));
  EXPECT_EQ(control->SendChangedNames(), 1);
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  EXPECT_EQ(NodeListText(guarded->table, 1, 1).substr(4, 35), wxString(34, 'N') + "(");
}

// The door commands with a real operator: the event reaches the day file after the
// stand-in took the frame.
TEST_F(ReaderControlTest, OperatorEventIsInTheDayFileAfterTheFrame) {
  CLogin login;
  const std::string folder = dir.Path() + "/events/";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  login.SetEventFolder(wxString::FromUTF8(folder));
  login.SetAccount(3, "Wren", "pw", 10, 1);
  login.m_nCurUser = 3;
  const wxDateTime now(3, wxDateTime::Feb, 2025, 9, 0, 0);
  login.SetClock([now] { return now; });
  const std::string day = folder + "20250203.msg";
  size_t framesAtEvent = 0;
  ReaderControl real(*client, guarded->table, DoorName,
                     [&](uint8_t code, int node, int reader, int area) {
                       framesAtEvent = Frames().size();
                       login.WriteOperatorEvent(code, node, reader, area);
                     });
  real.m_nArea = 1;
  real.SelectNode(2);
  const size_t before = Frames().size();
  ASSERT_EQ(real.ExecuteCommand(ReaderOperation::Close, 1, 2, kOpenMomentary), 1);
  EXPECT_EQ(framesAtEvent, before + 1);
  EXPECT_EQ(Frames().size(), before + 1);
  const std::string bytes = ReadFileBytes(day);
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), kEventDoorClose);
  EXPECT_EQ(static_cast<uint8_t>(bytes[96]), 3);
  EXPECT_EQ(bytes.substr(12, 8), std::string("W\0r\0e\0n\0", 8));
  EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 2);  // node
  EXPECT_EQ(static_cast<uint8_t>(bytes[33]), 2);  // reader: the node of a family-9 controller
  EXPECT_EQ(static_cast<uint8_t>(bytes[34]), 1);  // area
}

// The demo's sample network, as a new operator meets it in the reader dialog: which
// doors of the head office open by hand (the README names them), and that the main
// entrance, whose family takes no manual opening, says so and logs nothing.
class DemoNetworkDoors : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    const char* source = std::getenv("VIGIL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    StartSim(ReadFileBytes(std::string(source) + "/tools/vigilserver-sim/demo-network.json"));
    ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  }
};

TEST_F(DemoNetworkDoors, TheHeadOfficeHasDoorsThatOpenByHand) {
  std::vector<int> logged;
  ReaderControl control(*client, guarded->table, DoorName, [&](uint8_t code, int node, int, int) {
    if (code == kEventDoorOpen) logged.push_back(node);
  });
  ASSERT_GT(control.FillNodeList(0), 0);
  std::vector<int> opened;
  for (const NodeListEntry& entry : std::vector<NodeListEntry>(control.Nodes())) {
    control.SelectNode(entry.node);
    if (control.Command(ReaderOperation::Open, kOpenMomentary)) opened.push_back(entry.node);
  }
  EXPECT_EQ(opened, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(logged, opened);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "The selected Controller didn't support specified function !");
}

}  // namespace
}  // namespace vigil::test
