/*
 * Builds the name of a point's flag file and stores the flag word at its start. The file is
 * opened, locked, written and closed within one call, so no descriptor or lock outlives it.
 */
#include "sim_intercom_flags.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vigil::sim {

std::string IntercomFlagFileName(int node, uint32_t point) {
  char name[32];
  std::snprintf(name, sizeof name, "%02dS%07u.kca", node, point);
  return name;
}

bool WriteIntercomFlags(const std::string& folder, int node, uint32_t point, uint32_t flags,
                        std::string& error) {
  const std::string path = folder + "/" + IntercomFlagFileName(node, point);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // The client acknowledges under the same lock: a write never meets its half-done one.
  const uint8_t bytes[4] = {static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8),
                            static_cast<uint8_t>(flags >> 16), static_cast<uint8_t>(flags >> 24)};
  // flock waits until the other holder lets go. Writing at offset 0 without truncating keeps the
  // later bytes; flags 0x600 go out as 00 06 00 00.
  const bool written = ::flock(fd, LOCK_EX) == 0 && ::pwrite(fd, bytes, sizeof bytes, 0) == 4;
  if (!written) error = path + ": " + std::strerror(errno);
  // A close error is reported only after a good write, so it never replaces an earlier error.
  if (::close(fd) != 0 && written) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return written;
}

}  // namespace vigil::sim
