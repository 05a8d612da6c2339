#pragma once
// Makes a large allocation fail at once in this process: the address-space limit is
// lowered to what the process maps now plus `headroom` bytes. The limit cannot be
// raised again, so call it only in a child process (the statement of a death test).
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace vigil::test {

inline bool LimitAddressSpace(size_t headroom = size_t{512} << 20) {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kib = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kib;
      break;
    }
  }
  if (kib == 0) return false;
  const rlim_t limit = static_cast<rlim_t>(kib) * 1024 + headroom;
  const rlimit r{limit, limit};
  return setrlimit(RLIMIT_AS, &r) == 0;
}

}  // namespace vigil::test
