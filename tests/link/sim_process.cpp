#include "sim_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "test_support.h"

extern char** environ;

namespace vigil::test {

std::string SimExecutable() {
  return RequireEnv("VIGIL_BINARY_DIR") + "/tools/vigilserver-sim/vigilserver-sim";
}

SimProcess::SimProcess(const std::string& folder, const std::string& configJson,
                       const std::vector<std::string>& extraArgs, bool expectStart)
    : m_log(folder + "/sim.log") {
  const std::string config = folder + "/network.json";
  WriteFileBytes(config, configJson);
  std::vector<std::string> args = {SimExecutable(), "--config", config, "--port", "0",
                                   "--log", m_log};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    m_pid = -1;
    ADD_FAILURE() << "cannot start " << args[0];
    return;
  }
  // The first line names the ports: "... listening on A:P control A:C".
  std::FILE* out = ::fdopen(pipeFds[0], "r");
  char line[256] = {};
  const bool gotLine = std::fgets(line, sizeof line, out) != nullptr;
  std::fclose(out);
  int control = 0;
  const char* at = gotLine ? std::strstr(line, "127.0.0.1:") : nullptr;
  const char* ctl = gotLine ? std::strstr(line, "control 127.0.0.1:") : nullptr;
  if (!at || !ctl || std::sscanf(at, "127.0.0.1:%d", &m_port) != 1 ||
      std::sscanf(ctl, "control 127.0.0.1:%d", &control) != 1 ||
      !m_control.Connect("127.0.0.1", static_cast<uint16_t>(control), 5000)) {
    if (expectStart) ADD_FAILURE() << "vigilserver-sim did not start: " << line;
    m_port = 0;
  }
}

SimProcess::~SimProcess() { Stop(); }

std::string SimProcess::Control(const std::string& line) {
  const std::string text = line + "\n";
  if (!m_control.SendAll(text.data(), text.size(), 5000)) return "ERR control closed";
  std::string answer;
  char c = 0;
  while (m_control.Receive(&c, 1, 40000) == 1 && c != '\n') answer.push_back(c);
  return answer;
}

std::vector<std::string> SimProcess::LogLines(const std::string& prefix) const {
  std::ifstream in(m_log);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

void SimProcess::Stop() {
  if (m_pid <= 0) return;
  // QUIT makes the server exit at once; one that does not answer it is killed.
  const bool quit = m_control.IsOpen() && Control("QUIT") == "OK";
  m_control.Close();
  if (!quit) ::kill(m_pid, SIGKILL);
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
}

}  // namespace vigil::test
