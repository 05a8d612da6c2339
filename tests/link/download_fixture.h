#pragma once
// Downloads to controllers of the stand-in server over loopback, from a record store on
// a temporary data folder: the users, door groups and door-group sets of a small
// installation, the stand-in's controller state read back through its DUMP command,
// the progress captions and every message box recorded (prompts answered Cancel
// unless a test queues other answers).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"
#include "link/json_client.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "sim_process.h"
#include "test_support.h"
#include "bare_record_store.h"

namespace vigil::test {

using DownloadStore = test::BareRecordStore;

class ProgressRecorder : public DownloadProgress {
 public:
  void SetPhase(const wxString& text) override { phases.emplace_back(text.utf8_str().data()); }
  void SetTarget(const wxString& text) override { targets.emplace_back(text.utf8_str().data()); }
  void SetStepRange(int, int high) override { rangeHigh = high; }
  void SetStepPos(int p) override { pos = p; }
  void StepIt() override { ++pos; }
  void SetNodePos(int p) override { nodePos = p; }
  void StepNode() override { ++nodePos; }
  std::vector<std::string> phases, targets;
  int rangeHigh = 0, pos = 0, nodePos = 0;
};

// The progress of a download that acts when a phase caption starts with `text`.
class CaptionHook : public ProgressRecorder {
 public:
  CaptionHook(std::string text, std::function<void()> action) : m_text(std::move(text)), m_action(std::move(action)) {}
  void SetPhase(const wxString& text) override {
    ProgressRecorder::SetPhase(text);
    if (m_action && text.utf8_string().rfind(m_text, 0) == 0) std::exchange(m_action, {})();
  }

 private:
  std::string m_text;
  std::function<void()> m_action;
};

// Records every message box; answers from the queue, else Cancel (or OK for an OK box),
// so a prompt never repeats without end. A hook may act before the answer.
class PromptRecorder {
 public:
  PromptRecorder() {
    m_previous = SetMessageSink([this](const MessageRequest& r) {
      texts.emplace_back(r.text.utf8_str().data());
      styles.push_back(r.style);
      if (beforeAnswer) beforeAnswer(texts.size());
      if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
      }
      return (r.style & MB_BUTTON_MASK) == MB_OK ? int(IDOK) : int(IDCANCEL);
    });
  }
  ~PromptRecorder() { SetMessageSink(std::move(m_previous)); }
  std::vector<std::string> texts;
  std::vector<unsigned> styles;  // the style word of each box, beside its text
  std::deque<int> answers;
  std::function<void(size_t)> beforeAnswer;

 private:
  MessageSink m_previous;
};

// One user of a controller as the stand-in's dump decodes it: field name to value.
using DumpFields = std::map<std::string, std::string>;

struct ControllerDump {
  std::map<uint32_t, DumpFields> users;
  std::map<uint32_t, DumpFields> doorMaps;
  std::map<uint32_t, std::string> zones;
  std::map<int, uint32_t> siteCodes;
  std::map<uint32_t, DumpFields> validity;
  std::string apb;
  int apbTableResets = 0;
  // The other lines: "<kind> <key>" (or "<kind>") to the value.
  std::map<std::string, std::string> items;
};

// Area 0 ("Lobby") holds a controller of every family with a card download, at node
// 10 + family, and a few with particular controller codes.
constexpr int kSpecialNodes[][3] = {
    // node, family, controller code
    {100, 10, 0x88}, {101, 22, 0xC5}, {102, 10, 0x37}, {103, 21, 0xC5},
};

// Nodes without a card download: node 34 of family 24.
constexpr int kFamily24Node = 34;

std::string DownloadNetworkConfig();

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts the record store in its mode before its entities are initialised (files here).
  virtual void ConnectStore() {}
  // The stand-in's network (DownloadNetworkConfig unless a test needs another).
  virtual std::string NetworkConfig() const { return DownloadNetworkConfig(); }

  // The users 0 to `count` - 1 of a varied installation: card numbers over three site
  // codes, door groups 0, 3 (linked to 7) and 0xFF (own set), zones, levels, dates.
  void WriteUsers(uint32_t count);
  UserRecord User(uint32_t u) const;
  void WriteUser(uint32_t u, UserRecord rec);

  int DownloadCards(uint8_t node, uint32_t first, uint32_t last, uint32_t* lastAddress = nullptr);
  DownloadContext Context();
  ControllerDump Dump(uint8_t node);
  // The frames sent to `node` whose command byte is `code`, as upper-case hex bodies.
  std::vector<std::string> Bodies(uint8_t node, uint8_t code);
  static uint8_t FamilyOfNode(uint8_t node);

  TempDir dir;
  std::string data;
  DownloadStore store;
  std::unique_ptr<SimProcess> sim;
  ServerLinkState state;
  std::unique_ptr<CJsonClient> link;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  ProgressRecorder progress;
  PromptRecorder prompts;
  int pauses = 0;
  std::function<std::time_t()> clock;
};

}  // namespace vigil::test
