/*
 * Brings a name list in memory and its file into step, judging the file's form by its length
 * alone. The caller's array supplies the defaults and receives the names that are read.
 */
#include "datastore/record_name_list.h"

#include "datastore/record_file.h"
#include "datastore/text_convert.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <string_view>
#include <vector>

namespace vigil {

NameListFile InitNameListFile(const wxString& path, char16_t* names, size_t count, size_t chars,
                              bool create) {
  // For 10 names of 32 units the wide form has 640 bytes and the narrow one 320.
  const size_t wideBytes = count * chars * sizeof(char16_t);
  const size_t narrowBytes = count * chars;
  const int64_t length = FileLength(path);
  if (length < 0) {
    if (create && ReplaceFileContent(path, names, wideBytes) != 0) {
      ReportCannotCreate(path);
      return NameListFile::kFailed;
    }
    // Also returned after the file was created, so the caller can tell defaults from stored names.
    return NameListFile::kMissing;
  }
  RecordFile file;
  int error = 0;
  if (length == int64_t(wideBytes)) {
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, names, wideBytes)) error = file.Error();
  } else if (length == int64_t(narrowBytes)) {
    std::vector<char> narrow(narrowBytes);
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, narrow.data(), narrowBytes)) {
      error = file.Error();
    } else {
      for (size_t i = 0; i < count; ++i)
        StoreU16Field(names + i * chars, chars, AnsiToWide(std::string_view(narrow.data() + i * chars, chars)));
      error = ReplaceFileContent(path, names, wideBytes);
    }
  } else {
    // The file is overwritten only once its copy is kept. EIO stands in for an errno of 0, which
    // would otherwise pass as success.
    error = KeepBadCopy(path) ? ReplaceFileContent(path, names, wideBytes) : (errno ? errno : EIO);
  }
  if (error) {
    ShowSystemErrorMessage(error, path);
    return NameListFile::kFailed;
  }
  return NameListFile::kPresent;
}

}  // namespace vigil
