/*
 * Redirects descriptor 2 itself, so output that bypasses the stdio stream is caught too.
 */
#include "stderr_capture.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace vigil::test {

StderrCapture::StderrCapture(std::string path) : m_path(std::move(path)) {
  // Sends text buffered before the capture to the old target.
  std::fflush(stderr);
  const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0) << m_path;
  if (fd < 0) return;
  m_saved = ::dup(STDERR_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}

StderrCapture::~StderrCapture() { Restore(); }

std::string StderrCapture::Text() {
  Restore();
  return ReadFileBytes(m_path);
}

void StderrCapture::Restore() {
  // A value of -1 means nothing to restore, which lets the destructor follow Text() harmlessly.
  if (m_saved < 0) return;
  std::fflush(stderr);
  ::dup2(m_saved, STDERR_FILENO);
  ::close(m_saved);
  m_saved = -1;
}

}  // namespace vigil::test
