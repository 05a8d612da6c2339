/*
 * Runs a program with its standard input and output on two pipes, so that a test can talk to it
 * line by line. Output collects in a buffer from which lines are cut, under one deadline per call.
 * Destruction closes the input, kills a child not yet waited for and reaps it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace vigil::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& unsetEnv) {
  int toChild[2];
  int fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes for " << argv.at(0);
    return;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The kernel kills the child when its parent dies. A parent that died before this call would
    // go unnoticed, hence the check of the parent id.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // The copies made by dup2 lack the close-on-exec flag, so they alone survive execv.
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    for (const std::string& name : unsetEnv) unsetenv(name.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent held this write end open, ReadLine would never see end of file.
  close(toChild[0]);
  close(fromChild[1]);
  if (pid < 0) {
    close(toChild[1]);
    close(fromChild[0]);
    ADD_FAILURE() << "cannot start " << argv.at(0);
    return;
  }
  m_pid = pid;
  m_input = toChild[1];
  m_output = fromChild[0];
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    Wait();
  }
  if (m_output >= 0) close(m_output);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Looked for before the deadline, so a buffered line is returned even with a limit of 0.
    if (const size_t end = m_pending.find('\n'); end != std::string::npos) {
      std::string line = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      return line;
    }
    if (m_output < 0) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{m_output, POLLIN, 0};
    if (left.count() <= 0) return std::nullopt;
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = read(m_output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    m_pending.append(buffer, size_t(n));
  }
}

void ChildProcess::CloseInput() {
  if (m_input >= 0) close(m_input);
  m_input = -1;
}

int ChildProcess::Wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Keeps the destructor from signalling an id the system may have reused.
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vigil::test
