#include "fake_program.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil::widgets::test {

FakeProgram::FakeProgram(const std::string& name) {
  m_fifo = m_dir.File("args.fifo");
  if (mkfifo(m_fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  // Opened before the program runs; non-blocking so that the open does not wait.
  m_fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  m_program = m_dir.File(name);
  vigil::test::WriteFileBytes(m_program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_fifo + "'\n");
  chmod(m_program.c_str(), 0700);
  const char* old = std::getenv("PATH");
  m_oldPath = old ? old : "";
  setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
}

FakeProgram::~FakeProgram() {
  setenv("PATH", m_oldPath.c_str(), 1);
  if (m_fd >= 0) close(m_fd);
}

std::string FakeProgram::WaitForArguments() {
  std::string text = ReadOneRun();
  // A FIFO whose writer has gone keeps reporting the hang-up: start afresh for the next run.
  close(m_fd);
  m_fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  return text;
}

std::string FakeProgram::ReadOneRun() {
  std::string text;
  char buffer[512];
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, 30000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return text;
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      if (!text.empty()) return text;  // writer done
      // No writer yet (POLLHUP of a previous writer): keep waiting.
      if (!(p.revents & POLLIN)) return text;
    } else if (errno != EAGAIN && errno != EINTR) {
      return text;
    }
  }
}

PathOverride::PathOverride(const std::string& path) {
  const char* old = std::getenv("PATH");
  m_old = old ? old : "";
  setenv("PATH", path.c_str(), 1);
}

PathOverride::~PathOverride() { setenv("PATH", m_old.c_str(), 1); }

}  // namespace vigil::widgets::test
