/*
 * Lowers only the soft limit and keeps the hard one, so the destructor can restore the old limit
 * without privileges.
 */
#include "file_size_limit.h"

namespace vigil::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &m_old);
  m_oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {bytes, m_old.rlim_max};
  m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_old);
  ::signal(SIGXFSZ, m_oldSignal);
}

}  // namespace vigil::test
