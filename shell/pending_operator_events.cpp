#include "shell/pending_operator_events.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kRecordSize = sizeof(EventRecord);

bool WriteWhole(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void PendingOperatorEvents::SetPath(const wxString& path) {
  m_path = path;
  struct stat st {};
  // A record cut short by a crash while it was being kept is not counted.
  m_count = ::stat(m_path.utf8_str(), &st) == 0 ? static_cast<size_t>(st.st_size) / kRecordSize
                                                  : 0;
}

bool PendingOperatorEvents::Keep(const EventRecord& record, int* error) {
  std::vector<EventRecord> records;
  // Appending after a cut record would shift every later one: rewrite the whole
  // records instead when the file does not end on a record boundary.
  struct stat st {};
  if (::stat(m_path.utf8_str(), &st) == 0 && st.st_size % kRecordSize != 0) {
    if (!ReadAll(records, error)) return false;
    records.push_back(record);
    if (!Rewrite(records, 0, error)) return false;
    m_count = records.size();
    return true;
  }
  const int fd = ::open(m_path.utf8_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  int failure = 0;
  if (!WriteWhole(fd, &record, kRecordSize) || ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (failure) {
    *error = failure;
    return false;
  }
  ++m_count;
  return true;
}

bool PendingOperatorEvents::ReadAll(std::vector<EventRecord>& records, int* error) const {
  records.clear();
  const int fd = ::open(m_path.utf8_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *error = errno;
    return false;
  }
  EventRecord record;
  for (;;) {
    const ssize_t n = ::read(fd, &record, kRecordSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      ::close(fd);
      return false;
    }
    // A short read is the cut record at the end, or the end itself.
    if (static_cast<size_t>(n) < kRecordSize) break;
    records.push_back(record);
  }
  ::close(fd);
  return true;
}

bool PendingOperatorEvents::Rewrite(const std::vector<EventRecord>& records, size_t first,
                                    int* error) {
  if (first >= records.size()) {
    if (::unlink(m_path.utf8_str()) != 0 && errno != ENOENT) {
      *error = errno;
      return false;
    }
    return true;
  }
  // A new file renamed over the old one: a crash leaves either the old or the new list.
  const wxString temporary = m_path + ".new";
  const int fd = ::open(temporary.utf8_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  int failure = 0;
  if (!WriteWhole(fd, records.data() + first, (records.size() - first) * kRecordSize) ||
      ::fsync(fd) != 0)
    failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && std::rename(temporary.utf8_str(), m_path.utf8_str()) != 0) failure = errno;
  if (failure) {
    *error = failure;
    ::unlink(temporary.utf8_str());
    return false;
  }
  return true;
}

size_t PendingOperatorEvents::WriteOut(const std::function<bool(const EventRecord&)>& write,
                                       int* error) {
  *error = 0;
  std::vector<EventRecord> records;
  if (!ReadAll(records, error)) return 0;
  size_t written = 0;
  while (written < records.size() && write(records[written])) {
    ++written;
      // Taken off the list at once, so that a record written is not written again.
    if (!Rewrite(records, written, error)) break;
  }
  // When the list could not be rewritten, the record written last is still in it.
  m_count = records.size() - written + (*error ? 1 : 0);
  return written;
}

}  // namespace vigil
