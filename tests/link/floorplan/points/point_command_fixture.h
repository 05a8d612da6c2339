#pragma once
// A stand-in network of one area with a controller of each family the point commands
// treat apart, its table loaded over a fresh link, and the sounds, messages and window
// actions of the commands recorded.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "link/floorplan/points/point_command_host.h"
#include "link/floorplan/points/point_commands.h"
#include "link_fixture.h"

namespace vigil::test {

// Area 1: node 4 family 0 (doors and relays), 9 family 9 (one door, lift floors,
// mailboxes), 12 family 12, 22 family 22 with sub-nodes, 30 family 22 without, 23 and 25
// the DIO families 23 and 25, 7 family 7.
inline const char* kPlanNetwork = R"({"areas": [{"area": 1, "nodes": [
  {"node": 4, "family": 0, "inputs": 1}, {"node": 9, "family": 9, "mailboxes": 4},
  {"node": 12, "family": 12}, {"node": 22, "family": 22, "ctl_code": 197},
  {"node": 30, "family": 22}, {"node": 23, "family": 23}, {"node": 25, "family": 25},
  {"node": 7, "family": 7}]}]})";

class RecordedFeedback : public PointFeedback, public PlanWindowActions {
 public:
  void Sound(PointSound sound) override { sounds.push_back(sound); }
  void Message(const wxString& text) override { messages.push_back(text.ToStdString()); }
  void OpenPlan(const wxString& path) override { plans.push_back(path.ToStdString()); }
  void RunMainCommand(int id) override { commands.push_back(id); }

  std::vector<PointSound> sounds;
  std::vector<std::string> messages;
  std::vector<std::string> plans;
  std::vector<int> commands;
};

class PointCommandFixture : public LinkFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(Events().c_str(), 0755), 0);
    StartSim(kPlanNetwork, {"--events", Events()});
    ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  }
  std::string Events() const { return dir.File("events"); }

  PointCommandContext Context() {
    return {*client,  guarded->table, "tarvo", wxString::FromUTF8(Events() + "/"),
            feedback, feedback};
  }
  std::optional<uint32_t> Run(PlanPoint& p, PointCommand command) {
    return RunId(p, static_cast<int>(command));
  }
  std::optional<uint32_t> RunId(PlanPoint& p, int commandId) {
    const size_t before = Frames().size();
    const std::optional<uint32_t> state = ExecutePointCommand(Context(), p, commandId);
    const std::vector<std::string> all = Frames();
    sent.assign(all.begin() + static_cast<long>(before), all.end());
    return state;
  }
  static PlanPoint Point(PlanObjectKind kind, int node, uint32_t point, int subKind = 0) {
    PlanPoint p;
    p.area = 1, p.node = node, p.kind = kind, p.point = point, p.subKind = subKind;
    return p;
  }
  uint32_t& Word(int node, int index) { return guarded->table.area[1].IOSta[node][index]; }
  std::vector<std::string> Frames() const { return sim->LogLines("FRAME "); }
  // The stand-in's copy of a point word.
  uint32_t SimWord(int node, int index) {
    const std::string answer =
        sim->Control("POINT 1 " + std::to_string(node) + " " + std::to_string(index));
    EXPECT_EQ(answer.rfind("OK ", 0), 0u) << answer;
    return static_cast<uint32_t>(std::stoul(answer.substr(3)));
  }
  // One key of the stand-in's NODE answer.
  std::string NodeValue(int node, const std::string& key) {
    const std::string text = " " + sim->Control("NODE 1 " + std::to_string(node)) + " ";
    const size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find(' ', from) - from);
  }

  RecordedFeedback feedback;
  std::vector<std::string> sent;  // the frames of the last Run
};

}  // namespace vigil::test
