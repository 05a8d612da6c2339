/*
 * Serves reads from one descriptor that stays open between calls. ReadAt takes the mutex, has
 * EnsureCurrentLocked bring the path, descriptor and length up to date, and then reads; holding
 * the mutex throughout keeps another thread from closing the descriptor in the middle of a read.
 * The methods ending in Locked expect the mutex to be held, except in the destructor, when no
 * other thread may still use the object.
 */
#include "datastore/files/kept_record_file.h"

#include "platform/profile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

KeptRecordFile::KeptRecordFile(wxString section, wxString key, Clock::duration recheck)
    : m_section(std::move(section)), m_key(std::move(key)), m_recheck(recheck) {}

KeptRecordFile::~KeptRecordFile() { CloseLocked(); }

// Only makes the next look due; a file that is still the same stays open and just has its length
// refreshed.
void KeptRecordFile::Recheck() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nextCheck = Clock::time_point{};
}

void KeptRecordFile::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  CloseLocked();
}

void KeptRecordFile::CloseLocked() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_length = -1;
}

bool KeptRecordFile::OpenLocked(int& error) {
  CloseLocked();
  m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
    // Saved first, since the close may change errno.
    error = errno;
    CloseLocked();
    return false;
  }
  m_dev = st.st_dev;
  m_ino = st.st_ino;
  m_length = static_cast<int64_t>(st.st_size);
  m_nextCheck = Clock::now() + m_recheck;
  return true;
}

bool KeptRecordFile::EnsureCurrentLocked(int& error) {
  // The path is read again only when some profile value changed since it was read.
  const uint64_t changes = ProfileChangeCount();
  if (changes != m_profileChanges) {
    const std::string path =
        static_cast<const char*>(AppProfile().GetProfileString(m_section, m_key).fn_str());
    m_profileChanges = changes;
    if (path != m_path) {
      m_path = path;
      CloseLocked();
    }
  }
  if (m_fd < 0) return OpenLocked(error);
  const Clock::time_point now = Clock::now();
  if (now < m_nextCheck) return true;
  struct stat named {};
  // A file renamed into place brings another inode, while the old descriptor would go on reading
  // the old file. A failed stat goes the same way, so a removed file is closed and the failing
  // open supplies the reason.
  if (::stat(m_path.c_str(), &named) != 0 || named.st_dev != m_dev || named.st_ino != m_ino)
    return OpenLocked(error);
  m_length = static_cast<int64_t>(named.st_size);
  m_nextCheck = now + m_recheck;
  return true;
}

bool KeptRecordFile::ReadAt(uint64_t offset, void* data, size_t size, int& error, int64_t* length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool current = EnsureCurrentLocked(error);
  // Set on failure too, so the caller gets -1 rather than a stale length.
  if (length) *length = m_length;
  if (!current) return false;
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;  // the file ends before the record does
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vigil
