#include "shell/login/account_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vigil {

bool OpenAndReadSecretFile(const wxString& path, std::string& bytes, int* error) {
  bytes.clear();
  const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      ::close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReplaceSecretFile(const wxString& path, const std::string& bytes, int* error) {
  const wxString temporary = path + ".tmp";
  const int fd = ::open(temporary.utf8_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) {
    *error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    *error = errno;
    ok = false;
  }
  if (ok && std::rename(temporary.utf8_str(), path.utf8_str()) != 0) {
    *error = errno;
    ok = false;
  }
  if (!ok) ::unlink(temporary.utf8_str());
  return ok;
}

}  // namespace vigil
