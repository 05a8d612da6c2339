// Salary records (the file "Files"/"Salary" of 50,000 records, in both storage modes)
// and the leave settings ("Leave.set").
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kSalaryBytes = sizeof(SalaryRecord);
constexpr size_t kBatchRecords = 2048;

wxString LeavePath() { return CClientRecordStore::DataFolderFile("Leave.set"); }

// Writes the default record from record `from` up to the 50,000th.
bool AppendDefaultSalaries(RecordFile& file, uint64_t from) {
  if (from >= uint64_t(kSalaryRecords)) return true;
  SalaryRecord blank;
  FillDefaultSalaryRecord(blank);
  return file.WriteRepeated(from * kSalaryBytes, &blank, kSalaryBytes, size_t(kSalaryRecords - from));
}

// The older records of `path`, converted, then the defaults, written to `tmp`.
bool ConvertOldSalaryFile(const wxString& path, const wxString& tmp, uint64_t oldRecords, int& error) {
  RecordFile in, out;
  if (!in.Open(path, RecordFile::kRead) || !out.Open(tmp, RecordFile::kCreateTruncate)) {
    error = in.Error() ? in.Error() : out.Error();
    return false;
  }
  std::vector<uint8_t> old(kBatchRecords * kOldSalaryRecordBytes);
  std::vector<SalaryRecord> converted(kBatchRecords);
  for (uint64_t first = 0; first < oldRecords; first += kBatchRecords) {
    const size_t n = size_t(std::min<uint64_t>(kBatchRecords, oldRecords - first));
    if (!in.ReadAt(first * kOldSalaryRecordBytes, old.data(), n * kOldSalaryRecordBytes)) {
      error = in.Error();
      return false;
    }
    for (size_t i = 0; i < n; ++i) ConvertOldSalaryRecord(converted[i], old.data() + i * kOldSalaryRecordBytes);
    if (!out.WriteAt(first * kSalaryBytes, converted.data(), n * kSalaryBytes)) {
      error = out.Error();
      return false;
    }
  }
  if (!AppendDefaultSalaries(out, oldRecords) || !out.Close()) {
    error = out.Error();
    return false;
  }
  return true;
}

}  // namespace

bool CClientRecordStore::InitSalaryFile() {
  // No salary file has been chosen yet: nothing to prepare.
  const wxString path = FilesValue("Salary");
  if (path.empty()) return false;
  RecordFile file;
  int64_t length = -1;
  if (!file.Open(path, RecordFile::kReadWriteCreate) || (length = file.Length()) < 0) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  if (length >= int64_t(kSalaryFileBytes) && length % int64_t(kSalaryBytes) == 0) return true;

  if (length % int64_t(kSalaryBytes) == 0) {
    // Current records, extended to 50,000.
    if (!AppendDefaultSalaries(file, uint64_t(length) / kSalaryBytes) || !file.Close()) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
    return true;
  }
  file.Close();
  // A new file of `oldRecords` converted older records followed by default records, written
  // to a temporary file that then replaces the salary file. 0, or errno.
  const auto rebuild = [&](uint64_t oldRecords) {
    const wxString tmp = path + "tmp";
    int error = 0;
    if (!ConvertOldSalaryFile(path, tmp, oldRecords, error) || !RenameFileReplace(tmp, path)) {
      if (!error) error = errno ? errno : EIO;
      RemoveFile(tmp);
    }
    return error;
  };
  if (length % int64_t(kOldSalaryRecordBytes) != 0) {
    // Whole records of neither form: which form its bytes are cannot be told, so none is
    // read. Kept aside and named, then 50,000 default records.
    return KeepAsideAndReset(path, length, {kSalaryFileBytes, "every salary record starts again with its defaults",
                                            [&] { return rebuild(0); }});
  }
  // The older form, converted.
  if (const int error = rebuild(uint64_t(length) / kOldSalaryRecordBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadSalaryRecord(unsigned address, SalaryRecord& rec) {
  const wxString path = FilesValue("Salary");
  RecordFile file;
  if (address >= unsigned(kSalaryRecords) || path.empty() || !file.Open(path, RecordFile::kRead) ||
      !file.ReadAt(uint64_t(address) * kSalaryBytes, &rec, kSalaryBytes)) {
    FillDefaultSalaryRecord(rec);
    if (file.Error()) ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteSalaryRecord(unsigned address, const SalaryRecord& rec) {
  const wxString path = FilesValue("Salary");
  if (address >= unsigned(kSalaryRecords) || path.empty()) return false;
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWrite) ||
      !file.WriteAt(uint64_t(address) * kSalaryBytes, &rec, kSalaryBytes) || !file.Close()) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::LoadLeaveSettings(LeaveSettings& settings) {
  LeaveSettings loaded;
  FillDefaultLeaveSettings(loaded);
  const OlderFileForm older{int64_t(kOldLeaveSettingsBytes),
                            [&](const uint8_t* old) { ConvertOldLeaveSettings(loaded, old); }};
  // After a failure the caller's settings stay as they were; without a data folder they
  // are the defaults.
  const wxString path = LeavePath();
  if (!path.empty() && LoadFixedFile(path, &loaded, sizeof loaded, true, &older) == FixedFileState::kFailed)
    return false;
  std::memcpy(&settings, &loaded, sizeof loaded);
  return true;
}

bool CClientRecordStore::SaveLeaveSettings(const LeaveSettings& settings) {
  return WriteFixedFile(LeavePath(), &settings, sizeof settings);
}

}  // namespace vigil
