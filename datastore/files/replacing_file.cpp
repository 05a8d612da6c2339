#include "datastore/files/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vigil {

ReplacingFile::ReplacingFile(const wxString& path) : m_path(path), m_temp(path + "tmp") {}

ReplacingFile::~ReplacingFile() {
  // A block still being written is waited for; a writer given up has no use for how
  // its write went.
  Wait();
  if (!m_opened || m_committed) return;
  m_file.Close();
  RemoveFile(m_temp);
}

bool ReplacingFile::Fail(int error) {
  m_error = error ? error : EIO;
  return false;
}

bool ReplacingFile::Open() {
  if (!m_file.Open(m_temp, RecordFile::kCreateTruncate)) return Fail(m_file.Error());
  m_opened = true;
  return true;
}

bool ReplacingFile::Wait() {
  if (!m_write.valid()) return !m_error;
  const int error = m_write.get();
  return error ? Fail(error) : !m_error;
}

bool ReplacingFile::Flush() {
  if (!Wait()) return false;
  if (m_used == 0) return true;
  m_writing.swap(m_pending);
  m_write = std::async(std::launch::async, [this, at = m_written, size = m_used] {
    return m_file.WriteAt(at, m_writing.data(), size) ? 0 : m_file.Error();
  });
  m_written += m_used;
  m_used = 0;
  return true;
}

char* ReplacingFile::Room(size_t size) {
  // The room is a block from the start, and grows (by doubling) only for what passes it.
  if (m_used + size > m_pending.size()) m_pending.resize(std::max(m_used + size, kBlockSize));
  return m_pending.data() + m_used;
}

bool ReplacingFile::Append(const void* data, size_t size) {
  if (m_used + size >= kBlockSize && !Flush()) return false;
  if (size >= kBlockSize) {
    if (!Wait()) return false;
    if (!m_file.WriteAt(m_written, data, size)) return Fail(m_file.Error());
    m_written += size;
    return true;
  }
  std::memcpy(Room(size), data, size);
  Advance(size);
  return true;
}

bool ReplacingFile::Commit() {
  if (m_error || !m_file.IsOpen()) return Fail(m_error ? m_error : EBADF);
  if (!Flush() || !Wait()) return false;
  if (!m_file.Close()) return Fail(m_file.Error());
  if (!RenameFileReplace(m_temp, m_path)) return Fail(errno);
  m_committed = true;
  return true;
}

}  // namespace vigil
