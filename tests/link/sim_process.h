#pragma once
// Runs vigilserver-sim as a child process on free loopback ports for one test, and talks
// to its control port. The child is killed when the test program ends, however it ends.
#include <sys/types.h>

#include <string>
#include <vector>

#include "link/tcp_client.h"

namespace vigil::test {

class SimProcess {
 public:
  // Starts the server with `configJson` (written to a file in `folder`), its log in
  // `folder`/sim.log, its control address in `folder`/vigilserver-sim.control and any
  // further options. Fails the test when it does not start,
  // unless `expectStart` is false.
  SimProcess(const std::string& folder, const std::string& configJson,
             const std::vector<std::string>& extraArgs = {}, bool expectStart = true);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool Running() const { return m_pid > 0 && m_port > 0; }
  pid_t Pid() const { return m_pid; }
  int Port() const { return m_port; }
  int ControlPort() const { return m_controlPort; }
  const std::string& ControlFile() const { return m_controlFile; }
  std::string PortText() const { return std::to_string(m_port); }

  // One control command and its answer line (without the line end).
  std::string Control(const std::string& line);
  // The lines of the log that start with `prefix` ("JSON ", "FRAME ", "CONNECT ").
  std::vector<std::string> LogLines(const std::string& prefix) const;
  // Stops the server and waits for it.
  void Stop();

 private:
  std::string m_log;
  std::string m_controlFile;
  pid_t m_pid = -1;
  int m_port = 0;
  int m_controlPort = 0;
  TcpClient m_control;
};

// The path of the vigilserver-sim program of this build.
std::string SimExecutable();

// What a run of `vigilserver-sim inject` gave: its exit status and what it wrote to
// standard output and standard error.
struct InjectRun {
  int status = -1;
  std::string output;
};

// Runs `vigilserver-sim inject` with `args`, with VIGIL_SIM_CONTROL set to
// `controlEnv` (unset when empty) and `folder` as its working folder. A run still going
// after a minute fails the test and is killed.
InjectRun RunInject(const std::vector<std::string>& args, const std::string& folder,
                    const std::string& controlEnv = {});

}  // namespace vigil::test
