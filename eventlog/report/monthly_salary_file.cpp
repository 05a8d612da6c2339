/*
 * Keeps a month's salaries in a file of fixed length, where a user's address alone gives the place
 * of the record. Writing first brings the file to its full length and then overwrites one record,
 * leaving the others as they are. Reading accepts only a file of that exact length.
 */
#include "eventlog/report/monthly_salary_file.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/system_error.h"

#include <vector>

namespace vigil {

namespace {

bool HasRecord(int user) { return user >= 0 && user < kMonthlySalaryRecords; }

}  // namespace

wxString MonthlySalaryPath(const wxString& dataFolder, int year, int month) {
  return dataFolder + wxString::Format("%04d%02d.salary", year, month);
}

bool WriteMonthlySalaryRecord(const wxString& path, int user, const MonthlySalaryRecord& rec,
                              wxString& error) {
  // Tested before the file is touched, so a bad address neither creates nor resets it.
  if (!HasRecord(user)) {
    error = wxString::Format("%s has no record for user %d", path, user);
    return false;
  }
  // A new file (missing, or left empty by a read), or one of another length (kept aside
  // and named first), starts as 50,000 zero records.
  const int64_t length = FileLength(path);
  if (length != int64_t(kMonthlySalaryFileBytes)) {
    const std::vector<uint8_t> zero(kMonthlySalaryFileBytes, 0);
    int err = 0;
    if (!KeepAsideAndReset(path, length > 0 ? length : -1, zero.data(), zero.size(),
                           "every monthly salary record starts again empty", err)) {
      error = wxString::Format("%s: %s", path, SystemErrorText(err));
      return false;
    }
  }
  RecordFile file;
  // The record of user 3 starts at byte 3 x 64 = 192. Closing belongs to the success test, so a
  // failed close is reported too.
  if (!file.Open(path, RecordFile::kReadWrite) || !file.WriteAt(uint64_t(user) * sizeof rec, &rec, sizeof rec) ||
      !file.Close()) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return false;
  }
  return true;
}

std::optional<MonthlySalaryRecord> ReadMonthlySalaryRecord(const wxString& path, int user, wxString& error) {
  // This return and the one for a wrong length leave `error` as it was; only a failed open or read
  // sets it.
  if (!HasRecord(user)) return std::nullopt;
  RecordFile file;
  MonthlySalaryRecord rec{};
  if (!file.Open(path, RecordFile::kReadWriteCreate)) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return std::nullopt;
  }
  if (file.Length() != int64_t(kMonthlySalaryFileBytes)) return std::nullopt;
  if (!file.ReadAt(uint64_t(user) * sizeof rec, &rec, sizeof rec)) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return std::nullopt;
  }
  return rec;
}

}  // namespace vigil
