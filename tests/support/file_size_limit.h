#pragma once
// The process may write files of at most a given size while the limit lives: a write
// past it fails with EFBIG (part of it written), as a write to a full disk fails. The
// signal such a write raises is ignored meanwhile.
#include <sys/resource.h>

#include <csignal>

namespace vigil::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool IsSet() const { return m_set; }

 private:
  rlimit m_old{};
  sighandler_t m_oldSignal = SIG_DFL;
  bool m_set = false;
};

}  // namespace vigil::test
