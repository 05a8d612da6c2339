#pragma once
// Runs the real client program (and the server stand-in) as child processes for the
// start-up tests: a fresh data folder, event folder and profile per test, standard
// error captured, the program's message boxes answered on standard error.
#include "test_support.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vigil::test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `argv` with extra environment; standard output comes back through a pipe,
  // standard error goes to `stderrFile`.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& stderrFile);
  // Reads one line of standard output; an empty line (and a test failure) when none
  // comes within a minute.
  std::string ReadLine();
  void Signal(int signal);
  // Waits for the end and gives the exit status (128 + signal when killed). A child still
  // running after a minute fails the test and is killed.
  int Wait();
  // The same, but gives up after `seconds` (a bound against a hang, not a timing
  // requirement): then -1, with the process still running.
  int WaitUpTo(int seconds);
  bool Running() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_stdout = -1;
  std::string m_buffered;
};

// The stand-in server on a free port, writing day files into `eventFolder`.
class SimServer {
 public:
  SimServer(const std::string& eventFolder, const std::string& config, const std::string& logFile);
  int Port() const { return m_port; }

 private:
  ChildProcess m_process;
  int m_port = 0;
};

// Blocks until a file in `folder` named `name` has at least `size` bytes, the process
// `watched` has ended, or a minute has passed; true in the first case. Woken by
// file-system events; the time limit fails the test with what the file holds.
bool WaitForFileSize(const std::string& folder, const std::string& name, size_t size,
                     const ChildProcess& watched);

// True when `command` is an executable file in one of the folders of PATH; otherwise a
// failed test expectation that names the missing command and the package to install.
bool RequireCommand(const std::string& command, const std::string& package);

// Blocks until a top-level window titled `title` is shown (mapped and viewable) or the
// process `watched` has ended; true in the first case. Polls the X server a bounded number of times.
bool WaitForWindow(const std::string& title, const ChildProcess& watched);

// Blocks until at least `count` top-level windows are titled `title` or the process
// `watched` has ended; true in the first case. Polls the X server a bounded number of
// times.
bool WaitForWindows(const std::string& title, int count, const ChildProcess& watched);

// Saves a picture of the top-level window titled `title` as PNG; false when there is no
// such window. The picture has to show more than a blank window.
bool SaveWindowPicture(const std::string& title, const std::string& pngPath);

std::string BinaryDir();

}  // namespace vigil::test
