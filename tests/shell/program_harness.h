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
  // Reads one line of standard output (blocking).
  std::string ReadLine();
  void Signal(int signal);
  // Waits for the end and gives the exit status (128 + signal when killed).
  int Wait();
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

// Blocks until a file in `folder` named `name` has at least `size` bytes or the process
// `watched` has ended; true in the first case. Woken by file-system events.
bool WaitForFileSize(const std::string& folder, const std::string& name, size_t size,
                     const ChildProcess& watched);

// True when `command` is an executable file in one of the folders of PATH; otherwise a
// failed test expectation that names the missing command and the package to install.
bool RequireCommand(const std::string& command, const std::string& package);

// Blocks until a top-level window titled `title` exists or the process `watched` has
// ended; true in the first case. Polls the X server a bounded number of times.
bool WaitForWindow(const std::string& title, const ChildProcess& watched);

// Saves a picture of the top-level window titled `title` as PNG; false when there is no
// such window. The picture has to show more than a blank window.
bool SaveWindowPicture(const std::string& title, const std::string& pngPath);

std::string BinaryDir();

}  // namespace vigil::test
