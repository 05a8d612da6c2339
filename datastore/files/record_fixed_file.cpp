#include "datastore/files/record_fixed_file.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/system_error.h"

#include <cerrno>
#include <vector>

namespace vigil {

FixedFileState LoadFixedFile(const wxString& path, void* block, size_t size, bool create,
                             const OlderFileForm* older) {
  const int64_t length = FileLength(path);
  if (length < 0) {
    if (create && ReplaceFileContent(path, block, size) != 0) {
      ReportCannotCreate(path);
      return FixedFileState::kFailed;
    }
    return FixedFileState::kMissing;
  }
  RecordFile file;
  int error = 0;
  if (length == int64_t(size)) {
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, block, size)) error = file.Error();
  } else if (older && length == older->length) {
    std::vector<uint8_t> old(static_cast<size_t>(length));
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, old.data(), old.size())) {
      error = file.Error();
    } else {
      older->convert(old.data());
      error = ReplaceFileContent(path, block, size);
    }
  } else if (!KeepAsideAndReset(path, length, block, size, "the file starts again with its defaults")) {
    return FixedFileState::kFailed;
  }
  if (error) {
    ShowSystemErrorMessage(error, path);
    return FixedFileState::kFailed;
  }
  return FixedFileState::kPresent;
}

namespace {

// A file too short to hold what a read wants: refused and moved aside, so that
// neither this read nor a later save takes it for the table; told with its name. The
// caller's block stays as it was.
FixedFileState RefuseFileOfOtherLength(const wxString& path, int64_t length) {
  const wxString copy = BadCopyName(path);
  if (!RenameFileNoReplace(path, copy)) {
    ShowSystemErrorMessage(errno, path);
    return FixedFileState::kFailed;
  }
  ReportKeptAside(path, length, copy, "nothing is read from it");
  return FixedFileState::kFailed;
}

// The `size` bytes of `path` into `block`; with `optional` a missing file (or no path)
// is kMissing, not shown.
FixedFileState ReadWholeFile(const wxString& path, void* block, size_t size, bool optional) {
  if (optional && path.empty()) return FixedFileState::kMissing;
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    if (optional && file.Error() == ENOENT) return FixedFileState::kMissing;
  } else if (const int64_t length = file.Length(); length >= 0 && length < int64_t(size)) {
    file.Close();
    return RefuseFileOfOtherLength(path, length);
  } else if (length >= 0 && file.ReadAt(0, block, size)) {
    return FixedFileState::kPresent;
  }
  ShowSystemErrorMessage(file.Error(), path);
  return FixedFileState::kFailed;
}

}  // namespace

bool ReadFixedFile(const wxString& path, void* block, size_t size) {
  return ReadWholeFile(path, block, size, false) == FixedFileState::kPresent;
}

FixedFileState ReadOptionalFixedFile(const wxString& path, void* block, size_t size) {
  return ReadWholeFile(path, block, size, true);
}

bool WriteFixedFile(const wxString& path, const void* block, size_t size) {
  if (const int error = ReplaceFileContent(path, block, size)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

}  // namespace vigil
