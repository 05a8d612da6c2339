/*
 * Loops around pread and pwrite that count the bytes done and ask for the rest, leaving the
 * descriptor's own file position alone.
 */
#include "platform/whole_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vigil {

bool ReadWholeAt(int fd, void* data, size_t size, off_t offset) {
  auto* bytes = static_cast<uint8_t*>(data);
  size_t done = 0;
  // A `size` of 0 succeeds without any call.
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of file sets no errno, so one is supplied here.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteWholeAt(int fd, const void* data, size_t size, off_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure, or the loop could spin forever.
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vigil
