#include "sim_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

// Waits up to `limitMs` for `pid` to end (its wait status in `status` when given);
// false when it still runs.
bool Reaped(pid_t pid, int limitMs, int* status = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const pid_t done = ::waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20 * 1000);
  }
}

// Starts `argv` with `envp`, its standard output (and standard error when `withErrors`)
// on `output`, in `folder` when not empty. The child is killed when the test program
// ends, whatever ends it (its time-out included): a stand-in never outlives its test.
// -1 when it cannot be started.
pid_t StartBoundToTest(const std::vector<char*>& argv, const std::vector<char*>& envp, int output,
                       bool withErrors, const std::string& folder = {}) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only calls that are safe between fork and exec from here on.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) _exit(1);  // the test ended before the line above
  ::dup2(output, STDOUT_FILENO);
  if (withErrors) ::dup2(output, STDERR_FILENO);
  ::close(output);
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) _exit(127);
  ::execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// The environment of this process, as execve takes it.
std::vector<char*> OwnEnvironment() {
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  return envp;
}

}  // namespace

std::string SimExecutable() {
  return RequireEnv("VIGIL_BINARY_DIR") + "/tools/vigilserver-sim/vigilserver-sim";
}

SimProcess::SimProcess(const std::string& folder, const std::string& configJson,
                       const std::vector<std::string>& extraArgs, bool expectStart)
    : m_log(folder + "/sim.log"), m_controlFile(folder + "/vigilserver-sim.control") {
  const std::string config = folder + "/network.json";
  WriteFileBytes(config, configJson);
  std::vector<std::string> args = {SimExecutable(), "--config", config, "--port", "0",
                                   "--log", m_log, "--control-file", m_controlFile};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  m_pid = StartBoundToTest(argv, OwnEnvironment(), pipeFds[1], false);
  ::close(pipeFds[1]);
  if (m_pid < 0) {
    ::close(pipeFds[0]);
    ADD_FAILURE() << "cannot start " << args[0];
    return;
  }
  // The first line names the ports: "... listening on A:P control A:C".
  const std::string line = FirstLine(pipeFds[0], kStartLimitMs);
  ::close(pipeFds[0]);
  const char* at = std::strstr(line.c_str(), "127.0.0.1:");
  const char* ctl = std::strstr(line.c_str(), "control 127.0.0.1:");
  if (!at || !ctl || std::sscanf(at, "127.0.0.1:%d", &m_port) != 1 ||
      std::sscanf(ctl, "control 127.0.0.1:%d", &m_controlPort) != 1 ||
      !m_control.Connect("127.0.0.1", static_cast<uint16_t>(m_controlPort), 5000)) {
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

InjectRun RunInject(const std::vector<std::string>& args, const std::string& folder,
                    const std::string& controlEnv) {
  InjectRun run;
  std::vector<std::string> command = {SimExecutable(), "inject"};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "VIGIL_SIM_CONTROL=", 18) != 0) environment.emplace_back(*e);
  }
  if (!controlEnv.empty()) environment.push_back("VIGIL_SIM_CONTROL=" + controlEnv);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  const pid_t pid = StartBoundToTest(argv, envp, pipeFds[1], true, folder);
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  // Read until the end of the output, within the bound.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{pipeFds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "vigilserver-sim inject still running after 60 s; killed";
      ::kill(pid, SIGKILL);
      break;
    }
    char chunk[4096];
    const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    run.output.append(chunk, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  if (!Reaped(pid, kStopLimitMs, &status)) {
    ADD_FAILURE() << "vigilserver-sim inject did not end after closing its output; killed";
    ::kill(pid, SIGKILL);
    Reaped(pid, kStopLimitMs, &status);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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
