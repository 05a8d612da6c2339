#include "sim_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "test_support.h"

extern char** environ;

namespace vigil::test {

namespace {

// Bounds against a busy machine, not timing requirements.
constexpr int kStartLimitMs = 30000;
constexpr int kStopLimitMs = 10000;

// The first line of `fd`, read until a line end, the end of the stream or `limitMs`.
std::string FirstLine(int fd, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "vigilserver-sim printed no complete line within " << limitMs / 1000 << " s";
      return line;
    }
    char c;
    if (::read(fd, &c, 1) != 1 || c == '\n') return line;
    line += c;
  }
}

// Waits up to `limitMs` for `pid` to end; false when it still runs.
bool Reaped(pid_t pid, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20 * 1000);
  }
}

}  // namespace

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
  const std::string line = FirstLine(pipeFds[0], kStartLimitMs);
  ::close(pipeFds[0]);
  int control = 0;
  const char* at = std::strstr(line.c_str(), "127.0.0.1:");
  const char* ctl = std::strstr(line.c_str(), "control 127.0.0.1:");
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
  if (!Reaped(m_pid, kStopLimitMs)) {
    ADD_FAILURE() << "vigilserver-sim still running " << kStopLimitMs / 1000 << " s after QUIT; killed";
    ::kill(m_pid, SIGKILL);
    Reaped(m_pid, kStopLimitMs);
  }
  m_pid = -1;
}

}  // namespace vigil::test
