/*
 * Gathers appended bytes in memory, writes them out in blocks at a running offset, and finally
 * renames the temporary file over the target. Open comes first, then Append, or Room followed by
 * Advance and Written, and Commit last. An error kept by Fail is not cleared, so after a lost
 * block Commit fails as well.
 */
#include "datastore/files/replacing_file.h"

#include "platform/writable_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vigil {

ReplacingFile::ReplacingFile(const wxString& path) : m_path(path), m_temp(ReplacementName(path)) {}

ReplacingFile::~ReplacingFile() {
  // Without a successful Open, whatever bears the temporary name is left alone.
  if (!m_opened || m_committed) return;
  m_file.Close();
  if (!m_inPlace) RemoveFile(m_temp);
}

bool ReplacingFile::Fail(int error) {
  m_error = error ? error : EIO;
  return false;
}

bool ReplacingFile::Open() {
  // A file that may not be written is refused before anything is written.
  if (const int refused = CheckWritable(m_path, false)) return Fail(refused);
  m_inPlace = IsSpecialFile(m_path);
  if (!m_file.Open(m_inPlace ? m_path : m_temp, m_inPlace ? RecordFile::kReadWrite : RecordFile::kCreateTruncate))
    return Fail(m_file.Error());
  m_opened = true;
  return true;
}

bool ReplacingFile::Flush() {
  if (m_error) return false;
  if (m_used == 0) return true;
  if (!m_file.WriteAt(m_written, m_pending.data(), m_used)) return Fail(m_file.Error());
  m_written += m_used;
  m_used = 0;
  return true;
}

char* ReplacingFile::Room(size_t size) {
  // The room is a block from the start, and grows only as far as a larger piece needs.
  if (m_used + size > m_pending.size()) m_pending.resize(std::max(m_used + size, kBlockSize));
  return m_pending.data() + m_used;
}

bool ReplacingFile::Append(const void* data, size_t size) {
  // With 200 KiB pending, a piece of 100 KiB flushes the 200 first and then waits in the block
  // itself.
  if (m_used + size >= kBlockSize && !Flush()) return false;
  if (size >= kBlockSize) {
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
  if (!Flush()) return false;
  // Closed before the rename, so that a write error reported only at close stops the replacement.
  if (!m_file.Close()) return Fail(m_file.Error());
  if (!m_inPlace && !RenameFileReplace(m_temp, m_path)) return Fail(errno);
  m_committed = true;
  return true;
}

}  // namespace vigil
