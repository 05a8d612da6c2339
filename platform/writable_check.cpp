/*
 * Probes a path through system calls and reports the outcome as an errno or a yes or no, leaving
 * the file's content untouched.
 */
#include "platform/writable_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vigil {

int CheckWritable(const wxString& path, bool makePrivate) {
  // Opened without creating or emptying it; a FIFO is not waited on.
  const int fd = ::open(static_cast<const char*>(path.fn_str()), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat st {};
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  // All permission bits count, set-id and sticky ones too: 0640 becomes 0600, while 0600 needs no
  // change.
  if (error == 0 && makePrivate && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)
    error = errno;
  ::close(fd);
  return error;
}

bool IsSpecialFile(const wxString& path) {
  struct stat st {};
  return ::stat(static_cast<const char*>(path.fn_str()), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace vigil
