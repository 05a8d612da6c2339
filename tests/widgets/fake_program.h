#pragma once
// A stand-in for a desktop program (xdg-open, lp, an editor): a shell script that
// writes its arguments, one a line, into a FIFO. The test waits on the FIFO, so it
// knows the program ran without sleeping.
#include "test_support.h"

#include <string>

namespace vigil::widgets::test {

class FakeProgram {
 public:
  // Creates `name` in a private folder that is put first on PATH for the fixture's
  // lifetime.
  explicit FakeProgram(const std::string& name);
  ~FakeProgram();
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

  const std::string& Path() const { return m_program; }
  const std::string& Folder() const { return m_dir.Path(); }
  // The arguments of the next run, one a line; empty when it did not run within a
  // generous bound (which only guards against a hang).
  std::string WaitForArguments();

 private:
  std::string ReadOneRun();

  vigil::test::TempDir m_dir;
  std::string m_program;
  std::string m_fifo;
  std::string m_oldPath;
  int m_fd = -1;
};

// Makes PATH hold only `folder` while alive, so that no real desktop program is found.
class PathOverride {
 public:
  explicit PathOverride(const std::string& path);
  ~PathOverride();

 private:
  std::string m_old;
};

}  // namespace vigil::widgets::test
