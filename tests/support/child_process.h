#pragma once
// A helper program run as a child of the test: its standard input and output are pipes
// to the test, so the test can read its lines and end it by closing its input. The
// child is killed with the test program, whatever ends that.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vigil::test {

class ChildProcess {
 public:
  // Starts `argv[0]` (a path) with the arguments; `unsetEnv` names variables the child
  // does not get. Fails the test when it cannot start.
  explicit ChildProcess(const std::vector<std::string>& argv,
                        const std::vector<std::string>& unsetEnv = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of the child's output without its line end; nothing when the output
  // ended or `limit` passed first (a bound against a hang, not a timing requirement).
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Closes the child's input: the helpers end when it closes.
  void CloseInput();
  // Waits for the child to end; its exit status, or -1 when it was killed by a signal.
  int Wait();

 private:
  pid_t m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  std::string m_pending;
};

}  // namespace vigil::test
