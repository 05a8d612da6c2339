#include "private_mariadb.h"


#include <cstdlib>
#include <sstream>

namespace vigil::test {

// The server keeps its port across restarts, so another test's server, started while
// this one is down, does not take it (the script's own choice scans a small range).
PrivateMariaDb::PrivateMariaDb() : m_port(FreeLoopbackPort()) {
  m_ready = Run("start");
  if (m_ready) PointEnvironmentAtServer();
}

PrivateMariaDb::~PrivateMariaDb() { Run("stop"); }

bool PrivateMariaDb::Stop() { return Run("stop"); }

bool PrivateMariaDb::Start() { return Run("start"); }

std::string PrivateMariaDb::LastOutput() const { return ReadFileBytes(m_dir.File("script.log")); }

bool PrivateMariaDb::Run(const char* action) {
  const char* source = std::getenv("VIGIL_SOURCE_DIR");
  if (!source) return false;
  const std::string command = "VIGIL_MARIADB_PORT=" + std::to_string(m_port) +
                              " VIGIL_MARIADB_DIR='" + m_dir.File("server") + "' '" +
                              std::string(source) + "/scripts/mariadb' " + action + " >'" +
                              m_dir.File("script.log") + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

void PrivateMariaDb::PointEnvironmentAtServer() {
  // The script's env file: lines of the form export NAME='value'.
  std::istringstream lines(ReadFileBytes(m_dir.File("server/env")));
  std::string line;
  while (std::getline(lines, line)) {
    const std::string prefix = "export ";
    const size_t equals = line.find('=');
    if (line.rfind(prefix, 0) != 0 || equals == std::string::npos) continue;
    const std::string name = line.substr(prefix.size(), equals - prefix.size());
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace vigil::test
