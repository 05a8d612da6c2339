#include "mail/mime/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vigil::mime {

namespace {

// A name beside `name` that no other file has: made exclusively, -1 when none could be.
int CreateBeside(const std::string& name, mode_t mode, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = name + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

WholeFileWrite WriteWholeFile(const std::string& name, std::string_view bytes) {
  struct stat old {};
  const bool existed = ::stat(name.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return WholeFileWrite::NotCreated;
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or a pipe is written into: a rename would put a plain file in its place.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return WholeFileWrite::NotCreated;
    const bool ok = WriteAll(fd, bytes);
    return (::close(fd) == 0) && ok ? WholeFileWrite::Written : WholeFileWrite::WriteFailed;
  }
  if (existed) {
    // A file the process may not write is not replaced by the rename either.
    const int check = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (check < 0) return WholeFileWrite::NotCreated;
    ::close(check);
  }
  std::string temp;
  const int fd = CreateBeside(name, existed ? (old.st_mode & 07777) : 0666, temp);
  if (fd < 0) return WholeFileWrite::NotCreated;
  // The mode of the file it replaces, whatever the process's umask.
  bool ok = !existed || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return WholeFileWrite::WriteFailed;
  }
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    ::unlink(temp.c_str());
    return WholeFileWrite::NotCreated;
  }
  return WholeFileWrite::Written;
}

}  // namespace vigil::mime
