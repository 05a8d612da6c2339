#pragma once
// A data file of fixed records, opened for one call and closed before it returns.
// Reads and writes are positioned and complete (short transfers are errors); every
// failure keeps the system error number for the caller's message.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

class RecordFile {
 public:
  enum Mode {
    kRead,            // reading, the file must exist
    kReadWrite,       // reading and writing, the file must exist
    kReadWriteCreate, // reading and writing, created when missing, content kept
    kCreateTruncate,  // created, or emptied when present
  };

  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // `secret`: a file created here gets mode 0600 instead of 0644, and an existing file
  // opened for writing is set to 0600 where its owner allows it.
  bool Open(const wxString& path, Mode mode, bool secret = false);
  bool IsOpen() const { return m_fd >= 0; }
  // False when the system reports a failed close.
  bool Close();

  // Length in bytes, or -1 (also for a folder or anything else that is no file).
  int64_t Length();
  bool ReadAt(uint64_t offset, void* data, size_t size);
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  bool SetLength(uint64_t length);
  // Writes `count` copies of the `size` bytes at `record` from `offset` on.
  bool WriteRepeated(uint64_t offset, const void* record, size_t size, size_t count);

  // errno of the last failure.
  int Error() const { return m_error; }

 private:
  int m_fd = -1;
  int m_error = 0;
};

// Length of the file at `path`, or -1 when it cannot be read (missing included).
int64_t FileLength(const wxString& path);
bool FileExists(const wxString& path);
// Renames `from` to `to` unless `to` exists already.
bool RenameFileNoReplace(const wxString& from, const wxString& to);
// Renames `from` to `to`, replacing `to`.
bool RenameFileReplace(const wxString& from, const wxString& to);
bool RemoveFile(const wxString& path);
// Copies the bytes of `from` into a new file `to` (replaced when present); `secret` as
// for RecordFile::Open. After a failure `*error` (when given) holds its errno.
bool CopyFileBytes(const wxString& from, const wxString& to, bool secret = false, int* error = nullptr);

// The temporary name beside `path` under which its new content is written before it
// replaces `path`: `path` + "tmp".
wxString ReplacementName(const wxString& path);

// Writes `size` bytes as the whole new content of `path` through the temporary file
// `path` + "tmp", renamed over it: a failed write leaves the old content. 0, or errno.
int ReplaceFileContent(const wxString& path, const void* data, size_t size);
// "Cannot create [<path>] file !" with the stop icon.
void ReportCannotCreate(const wxString& path);

}  // namespace vigil
