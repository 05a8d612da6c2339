#pragma once
// Helpers shared by the test programs: a message sink that records and answers, and
// a temporary folder removed with everything in it.
#include "platform/message_box.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vigil::test {

// Installs itself as the message sink for its lifetime. Each message is recorded; the
// answer is the next queued one, or the first button of the box when none is queued.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<MessageRequest>& Messages() const { return m_messages; }
  // Texts of all messages, in order.
  std::vector<std::string> Texts() const;
  void Clear() { m_messages.clear(); }

 private:
  std::vector<MessageRequest> m_messages;
  std::deque<int> m_answers;
  MessageSink m_previous;
};

// Yields the processor until `condition` holds or `limit` has passed; false in the
// second case. For waits on another thread's state; the limit is a bound against a
// hang, not a timing requirement.
bool YieldUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(60));

// How many of the process's open files are the file at `path` (0 when it is missing).
int OpenFileCount(const std::string& path);

// A fresh folder under $TMPDIR, removed recursively by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Whole-file helpers for fixtures.
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

// Environment variable or a failed test expectation when missing.
std::string RequireEnv(const char* name);

// A loopback TCP port that the system has just handed out and taken back: nothing
// listens there, for a test that needs an address without a server. 0 when no socket
// could be bound (a failed test expectation).
int FreeLoopbackPort();

}  // namespace vigil::test
