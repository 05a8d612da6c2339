#include "link/control/io_names_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"

namespace vigil {

namespace {

constexpr size_t kOldEntryChars = kIoNameUnits - 1;  // an old entry may lack its zero

wxString PathOf(const wxString& dataFolder, int area, int node) {
  return dataFolder + IoNamesFileName(area, node);
}

wxString FailureText(const wxString& path, int err) { return path + ": " + SystemErrorText(err); }

void ConvertOldForm(const char (&old)[kIoNameEntries][kIoNameUnits], IoNamesRecord& record) {
  std::memset(&record, 0, sizeof record);
  for (int e = 0; e < kIoNameEntries; ++e) {
    const std::string_view bytes(old[e], strnlen(old[e], kOldEntryChars));
    const std::u16string decoded = Utf16FromAnsi(bytes);
    const std::u16string_view text = CutToUtf16Units(decoded, kOldEntryChars);
    std::copy(text.begin(), text.end(), record.entry[e]);
  }
}

}  // namespace

wxString IoNamesFileName(int area, int node) {
  return wxString::Format("Ctl%02d_%04d.dat", area, node);
}

bool LoadIoNames(const wxString& dataFolder, int area, int node, IoNamesRecord& record,
                 wxString& error) {
  std::memset(&record, 0, sizeof record);
  const wxString path = PathOf(dataFolder, area, node);
  const int64_t length = FileLength(path);
  int err = 0;
  RecordFile file;
  if (length == static_cast<int64_t>(sizeof record)) {
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, &record, sizeof record)) err = file.Error();
  } else if (length == static_cast<int64_t>(kIoNamesOldFileSize)) {
    // The older form, converted and written back in the new form.
    char old[kIoNameEntries][kIoNameUnits];
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, old, sizeof old)) {
      err = file.Error();
    } else {
      ConvertOldForm(old, record);
      err = ReplaceFileContent(path, &record, sizeof record);
    }
  } else {
    // A new file, or one of another length (kept aside and named first): empty names.
    KeepAsideAndReset(path, length, &record, sizeof record, "every name starts again empty", err);
  }
  if (err != 0) {
    error = FailureText(path, err);
    std::memset(&record, 0, sizeof record);
    return false;
  }
  return true;
}

bool SaveIoNames(const wxString& dataFolder, int area, int node, const IoNamesRecord& record,
                 wxString& error) {
  // Written beside the file and put in its place: a full disk leaves the old names, and
  // a file that may not be written is refused as it is.
  const wxString path = PathOf(dataFolder, area, node);
  if (const int failed = ReplaceFileContent(path, &record, sizeof record)) {
    error = FailureText(path, failed);
    return false;
  }
  return true;
}

std::u16string IoName(const IoNamesRecord& record, int entry) {
  const char16_t* e = record.entry[entry];
  return std::u16string(e, std::find(e, e + kIoNameUnits, u'\0'));
}

void SetIoName(IoNamesRecord& record, int entry, std::u16string_view text) {
  const std::u16string_view kept = CutToUtf16Units(text, kIoNameTypedChars);
  std::copy(kept.begin(), kept.end(), record.entry[entry]);
  record.entry[entry][kept.size()] = u'\0';
}

}  // namespace vigil
