#include "datastore/files/record_fixed_file.h"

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
  } else {
    error = KeepBadCopy(path) ? ReplaceFileContent(path, block, size) : (errno ? errno : EIO);
  }
  if (error) {
    ShowSystemErrorMessage(error, path);
    return FixedFileState::kFailed;
  }
  return FixedFileState::kPresent;
}

bool ReadFixedFile(const wxString& path, void* block, size_t size) {
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, block, size)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

FixedFileState ReadOptionalFixedFile(const wxString& path, void* block, size_t size) {
  if (path.empty()) return FixedFileState::kMissing;
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    if (file.Error() == ENOENT) return FixedFileState::kMissing;
  } else if (file.ReadAt(0, block, size)) {
    return FixedFileState::kPresent;
  }
  ShowSystemErrorMessage(file.Error(), path);
  return FixedFileState::kFailed;
}

bool WriteFixedFile(const wxString& path, const void* block, size_t size) {
  if (const int error = ReplaceFileContent(path, block, size)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

}  // namespace vigil
