#include "shell/login/account_file.h"

#include "platform/system_error.h"

#include <fcntl.h>
#include <sys/stat.h>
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
  // A file left readable by others (an older installation, a copy) is made private at
  // once. Should that fail, the operator is told and the accounts are read all the same.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != kSecretFileMode &&
      ::fchmod(fd, kSecretFileMode) != 0)
    ShowSystemErrorMessage(errno, path);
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
  // The temporary file is always a new one of this program's: whatever lies at its name
  // (a file of another mode left by a crash, a symbolic link) is removed first, and the
  // file is created exclusively, never through a link. A folder at the name stays and
  // fails the save.
  const wxString temporary = path + ".tmp";
  struct stat old {};
  if (::lstat(temporary.utf8_str(), &old) == 0 && !S_ISDIR(old.st_mode))
    ::unlink(temporary.utf8_str());
  const int fd = ::open(temporary.utf8_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSecretFileMode);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  size_t done = 0;
  bool ok = ::fchmod(fd, kSecretFileMode) == 0;
  if (!ok) *error = errno;
  while (ok && done < bytes.size()) {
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
