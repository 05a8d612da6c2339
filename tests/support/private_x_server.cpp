#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace vigil::test {

namespace {

// A bound against a machine too busy to start Xvfb, not a timing requirement.
constexpr int kStartLimitMs = 60000;

// Waits up to `limitMs` for `pid` to end; false when it is still running.
bool WaitForEnd(pid_t pid, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(20 * 1000);
  }
}

}  // namespace

bool PrivateXServer::Start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The server ends with the test program, however that ends (a failed assertion, a
    // hang that the test runner kills): it never outlives its test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int writeEnd = dup(fds[1]);  // without close-on-exec
    const std::string fd = std::to_string(writeEnd);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    execvp("Xvfb", const_cast<char**>(argv));
    _exit(127);
  }
  m_pid = pid;
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) {
      std::cerr << "Xvfb did not name its display within " << kStartLimitMs / 1000 << " s\n";
      number.clear();
      break;
    }
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    Stop();
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void PrivateXServer::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  if (!WaitForEnd(m_pid, 10000)) {
    std::cerr << "Xvfb did not end on SIGTERM within 10 s; killed\n";
    kill(m_pid, SIGKILL);
    WaitForEnd(m_pid, 10000);
  }
  m_pid = 0;
}

PrivateXServer::~PrivateXServer() { Stop(); }

}  // namespace vigil::test
