#pragma once
// The stand-in server (vigilserver-sim) started for a benchmark and stopped with it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace vigil::bench {

class BenchSim {
 public:
  BenchSim() = default;
  ~BenchSim();
  BenchSim(const BenchSim&) = delete;
  BenchSim& operator=(const BenchSim&) = delete;

  // Starts `program` with `options` on free ports, its control address written into
  // `folder`; false when it did not come up.
  bool Start(const std::string& program, const std::vector<std::string>& options,
             const std::string& folder);
  int Port() const { return m_port; }
  // "127.0.0.1:<control port>".
  const std::string& ControlAddress() const { return m_control; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  std::string m_control;
};

// Runs `program` with `args` and waits for it; true when it exited with status 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace vigil::bench
