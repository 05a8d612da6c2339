#include "datastore/files/day_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace vigil {

namespace {

constexpr off_t kRecordSize = sizeof(EventRecord);
constexpr std::chrono::milliseconds kLockRetry{5};

// Takes the exclusive writer lock of `fd`, trying again until `wait` has passed.
bool LockForWriting(int fd, std::chrono::milliseconds wait, int& error) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error = errno;
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = EBUSY;
      return false;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
  return true;
}

}  // namespace

DayFileWriter::~DayFileWriter() {
  // Only a writer abandoned after a reported failure gets here still open.
  if (m_fd >= 0) ::close(m_fd);
}

bool DayFileWriter::Open(const std::string& path, std::chrono::milliseconds wait, int& error) {
  if (m_fd >= 0 && !Close(error)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return false;
  }
  if (!LockForWriting(fd, wait, error)) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  if (CompleteFragment(error)) return true;
  ::close(m_fd);
  m_fd = -1;
  return false;
}

bool DayFileWriter::CompleteFragment(int& error) {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    error = errno;
    return false;
  }
  const off_t partial = st.st_size % kRecordSize;
  if (partial == 0) return true;
  const std::vector<uint8_t> fill(static_cast<size_t>(kRecordSize - partial), kFragmentFill);
  return WriteAtEnd(fill.data(), fill.size(), error);
}

bool DayFileWriter::Append(const void* bytes, size_t count, int& error) {
  if (m_fd < 0) {
    error = EBADF;
    return false;
  }
  return WriteAtEnd(bytes, count, error);
}

bool DayFileWriter::WriteAtEnd(const void* bytes, size_t count, int& error) {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    error = errno;
    return false;
  }
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(m_fd, next, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      // Take back what got written, so the file ends where it ended before this write.
      // Should the take-back fail as well, its error is the one reported: the file then
      // ends in a fragment of this write, which the next writer completes.
      if (::ftruncate(m_fd, st.st_size) != 0) error = errno;
      return false;
    }
    next += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool DayFileWriter::Close(int& error) {
  if (m_fd < 0) return true;
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool AppendRecordToDayFile(const std::string& path, const EventRecord& record, int& error) {
  DayFileWriter writer;
  if (!writer.Open(path, kDayFileLockWait, error)) return false;
  if (!writer.Append(&record, sizeof record, error)) return false;
  return writer.Close(error);
}

}  // namespace vigil
