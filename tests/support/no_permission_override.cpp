/*
 * Clears three capabilities from the thread's effective set only; they stay in the permitted set,
 * from which the destructor raises them again, so it must run on the same thread.
 */
#include "no_permission_override.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vigil::test {

NoPermissionOverride::NoPermissionOverride() {
  m_header.version = _LINUX_CAPABILITY_VERSION_3;
  if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
  // Version 3 of the interface spreads each set over two elements; the three bits cleared here are
  // in the first.
  __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
  reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
  m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
}

NoPermissionOverride::~NoPermissionOverride() {
  if (m_changed) syscall(SYS_capset, &m_header, m_saved);
}

}  // namespace vigil::test
