#pragma once
// A link to a fresh stand-in server for the direct-control tests, with message boxes
// recorded and answered from a queue; a box that nothing was queued for answers Cancel,
// so a command the stand-in does not accept ends instead of asking again forever.
#include <deque>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "platform/message_box.h"

namespace vigil::test {

class ControlFixture : public LinkFixture {
 protected:
  void SetUp() override {
    m_previousSink = SetMessageSink([this](const MessageRequest& request) {
      boxes.push_back(request);
      if (answers.empty()) return int(IDCANCEL);
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  void TearDown() override { SetMessageSink(std::move(m_previousSink)); }

  // The frames the stand-in received, in upper-case hex.
  std::vector<std::string> Frames() const { return sim->LogLines("FRAME "); }
  // One key of the stand-in's NODE answer ("do", "di", "rdr17", "timed", ...).
  std::string NodeValue(int area, int node, const std::string& key) {
    const std::string text =
        " " + sim->Control("NODE " + std::to_string(area) + " " + std::to_string(node)) + " ";
    const size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find(' ', from) - from);
  }

  std::vector<MessageRequest> boxes;
  std::deque<int> answers;

 private:
  MessageSink m_previousSink;
};

}  // namespace vigil::test
