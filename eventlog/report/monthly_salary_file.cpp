#include "eventlog/report/monthly_salary_file.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

namespace vigil {

namespace {

bool HasRecord(int user) { return user >= 0 && user < kMonthlySalaryRecords; }

}  // namespace

wxString MonthlySalaryPath(const wxString& dataFolder, int year, int month) {
  return dataFolder + wxString::Format("%04d%02d.salary", year, month);
}

bool WriteMonthlySalaryRecord(const wxString& path, int user, const MonthlySalaryRecord& rec,
                              wxString& error) {
  if (!HasRecord(user)) {
    error = wxString::Format("%s has no record for user %d", path, user);
    return false;
  }
  RecordFile file;
  bool ok = file.Open(path, RecordFile::kReadWriteCreate);
  if (ok && file.Length() != int64_t(kMonthlySalaryFileBytes)) {
    const MonthlySalaryRecord zero{};
    ok = file.SetLength(0) && file.WriteRepeated(0, &zero, sizeof zero, kMonthlySalaryRecords);
  }
  ok = ok && file.WriteAt(uint64_t(user) * sizeof rec, &rec, sizeof rec);
  if (!ok) error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
  return ok;
}

std::optional<MonthlySalaryRecord> ReadMonthlySalaryRecord(const wxString& path, int user, wxString& error) {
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
