#include "datastore/files/record_file.h"

#include "datastore/files/replacing_file.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vigil {

namespace {

const char* Native(const wxString& path, wxCharBuffer& holder) {
  holder = path.fn_str();
  return holder.data();
}

}  // namespace

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const wxString& path, Mode mode, bool secret) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case kRead: flags |= O_RDONLY; break;
    case kReadWrite: flags |= O_RDWR; break;
    case kReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
    case kCreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  wxCharBuffer name;
  m_fd = ::open(Native(path, name), flags, secret ? 0600 : 0644);
  m_error = m_fd < 0 ? errno : 0;
  // A secret file that exists already (an older installation's, readable by others) is
  // closed to others too; a file of another owner, which only its owner can change,
  // stays as it is.
  if (m_fd >= 0 && secret && mode != kRead) ::fchmod(m_fd, 0600);
  return m_fd >= 0;
}

bool RecordFile::Close() {
  if (m_fd < 0) return true;
  const int rc = ::close(m_fd);
  m_fd = -1;
  if (rc != 0) m_error = errno;
  return rc == 0;
}

int64_t RecordFile::Length() {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
    m_error = m_fd < 0 ? EBADF : errno;
    return -1;
  }
  // A folder (or any other non-file) in a data file's place has no length as a data
  // file: it is a failure to read, never a file of another length to be set aside.
  if (!S_ISREG(st.st_mode)) {
    m_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return st.st_size;
}

bool RecordFile::ReadAt(uint64_t offset, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_error = n < 0 ? errno : EIO;  // end of file before the record's end
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool RecordFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_error = n < 0 ? errno : EIO;
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool RecordFile::SetLength(uint64_t length) {
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
    m_error = errno;
    return false;
  }
  return true;
}

bool RecordFile::WriteRepeated(uint64_t offset, const void* record, size_t size, size_t count) {
  // Batches of records per write keep large fills (50,000 records) to a few calls.
  constexpr size_t kBatchBytes = 1 << 20;
  const size_t perBatch = size >= kBatchBytes ? 1 : kBatchBytes / size;
  std::vector<uint8_t> batch(perBatch * size);
  for (size_t i = 0; i < perBatch; ++i)
    std::copy_n(static_cast<const uint8_t*>(record), size, batch.data() + i * size);
  while (count > 0) {
    const size_t n = count < perBatch ? count : perBatch;
    if (!WriteAt(offset, batch.data(), n * size)) return false;
    offset += n * size;
    count -= n;
  }
  return true;
}

int64_t FileLength(const wxString& path) {
  wxCharBuffer name;
  struct stat st;
  if (::stat(Native(path, name), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool FileExists(const wxString& path) { return FileLength(path) >= 0; }

bool RenameFileNoReplace(const wxString& from, const wxString& to) {
  wxCharBuffer a, b;
  const char* source = Native(from, a);
  const char* target = Native(to, b);
  if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace rename: a hard link fails as well when the
  // target exists.
  return ::link(source, target) == 0 && ::unlink(source) == 0;
}

bool RenameFileReplace(const wxString& from, const wxString& to) {
  wxCharBuffer a, b;
  return ::rename(Native(from, a), Native(to, b)) == 0;
}

bool RemoveFile(const wxString& path) {
  wxCharBuffer name;
  return ::unlink(Native(path, name)) == 0;
}

bool CopyFileBytes(const wxString& from, const wxString& to, bool secret, int* error) {
  RecordFile in, out;
  const auto fail = [&](int err) {
    if (error) *error = err ? err : EIO;
    return false;
  };
  if (!in.Open(from, RecordFile::kRead)) return fail(in.Error());
  const int64_t length = in.Length();
  if (length < 0) return fail(in.Error());
  if (!out.Open(to, RecordFile::kCreateTruncate, secret)) return fail(out.Error());
  std::vector<uint8_t> buf(1 << 20);
  for (uint64_t pos = 0; pos < uint64_t(length);) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), uint64_t(length) - pos));
    if (!in.ReadAt(pos, buf.data(), n)) return fail(in.Error());
    if (!out.WriteAt(pos, buf.data(), n)) return fail(out.Error());
    pos += n;
  }
  return out.Close() || fail(out.Error());
}

wxString ReplacementName(const wxString& path) { return path + "tmp"; }

int ReplaceFileContent(const wxString& path, const void* data, size_t size) {
  ReplacingFile file(path);
  if (file.Open() && (size == 0 || file.Append(data, size)) && file.Commit()) return 0;
  return file.Error();
}

void ReportCannotCreate(const wxString& path) {
  AfxMessageBox(wxString::Format("Cannot create [%s] file !", path), MB_OK | MB_ICONERROR);
}

}  // namespace vigil
