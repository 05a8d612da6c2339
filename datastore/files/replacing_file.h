#pragma once
// A file written from its start to its end under a temporary name beside it (`path` +
// "tmp"), which replaces `path` only once it is complete: a write that fails (a full
// disk) or a writer given up leaves the old file as it was and no temporary file behind.
// A device or a pipe at `path` is written into instead (IsSpecialFile).
// What is appended is gathered in a block and written a block at a time: a block small
// enough to be written while it is still in the processor's cache.
#include "datastore/files/record_file.h"

#include <vector>

namespace vigil {

class ReplacingFile {
 public:
  static constexpr size_t kBlockSize = size_t(256) << 10;

  explicit ReplacingFile(const wxString& path);
  // Removes the temporary file unless Commit succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks that `path` may be written (CheckWritable), then creates the temporary file;
  // false with Error() set.
  bool Open();
  // Room for at least `size` bytes after those pending: write into it, then say with
  // Advance how many were used.
  char* Room(size_t size);
  void Advance(size_t used) { m_used += used; }
  // Writes the pending bytes out once they fill a block; false after a failed write.
  bool Written() { return m_used < kBlockSize || Flush(); }
  bool Append(const void* data, size_t size);
  // Writes what is pending, closes the file and puts it in place of `path`.
  bool Commit();
  // errno of the failure, EIO when the system gave none.
  int Error() const { return m_error; }

 private:
  // Writes the pending bytes.
  bool Flush();
  bool Fail(int error);

  wxString m_path;
  wxString m_temp;
  RecordFile m_file;
  std::vector<char> m_pending;
  size_t m_used = 0;  // bytes of m_pending not yet written
  uint64_t m_written = 0;
  bool m_inPlace = false;  // a device or pipe at `path`: written into, not replaced
  bool m_opened = false;
  bool m_committed = false;
  int m_error = 0;
};

}  // namespace vigil
