/*
 * Transfers one user's attendance record between memory and a day file. Reading and writing take
 * the same path: check the address against the user count, open the file, check that it is long
 * enough, then move one record at its offset. A failed step puts its reason in `error` and ends
 * the call.
 */
#include "eventlog/report/duty_day_entry.h"

#include "datastore/files/record_file.h"
#include "eventlog/report/duty_day_file.h"
#include "platform/system_error.h"

#include <cerrno>

namespace vigil {

namespace {

constexpr uint64_t kRecordBytes = sizeof(DutyDayRecord);

// DutyDayRecordCount limits the count to the size of the user file, so a larger userCount admits
// no further addresses.
bool AddressAccepted(int address, int userCount, wxString& error) {
  const int count = DutyDayRecordCount(userCount);
  if (address >= 0 && address < count) return true;
  error = wxString::Format("User address %d is outside the attendance records 0 to %d.", address, count - 1);
  return false;
}

// Opens `path` and checks that it holds the record of `address`.
bool OpenHolding(RecordFile& file, const wxString& path, RecordFile::Mode mode, int address, wxString& error) {
  if (!file.Open(path, mode)) {
    error = wxString::Format("%s : Open Error !\n%s", path, SystemErrorText(file.Error()));
    return false;
  }
  const int64_t length = file.Length();
  // Must come before the cast to unsigned below, where a negative length would pass as a huge one.
  if (length < 0) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return false;
  }
  // The file must reach the end of the record: address 2 needs (2 + 1) × 48 = 144 bytes. This also
  // keeps a write from extending a short file.
  if (uint64_t(length) < (uint64_t(address) + 1) * kRecordBytes) {
    error = wxString::Format("%s holds no attendance record of user %d (%lld bytes).", path, address,
                             static_cast<long long>(length));
    return false;
  }
  return true;
}

}  // namespace

wxString DutyDayFilePath(const wxString& folder, int year, int month, int day) {
  // No separator is added, so `folder` must already end in one. 5 March 2024 gives "20240305.dut".
  return folder + wxString::Format("%04d%02d%02d.dut", year, month, day);
}

bool ReadDutyDayEntry(const wxString& path, int address, int userCount, DutyDayRecord& rec, wxString& error) {
  if (!AddressAccepted(address, userCount, error)) return false;
  RecordFile file;
  if (!OpenHolding(file, path, RecordFile::kRead, address, error)) return false;
  if (!file.ReadAt(uint64_t(address) * kRecordBytes, &rec, sizeof rec)) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return false;
  }
  return true;
}

bool WriteDutyDayEntry(const wxString& path, int address, int userCount, const DutyDayRecord& rec,
                       wxString& error) {
  if (!AddressAccepted(address, userCount, error)) return false;
  RecordFile file;
  if (!OpenHolding(file, path, RecordFile::kReadWrite, address, error)) return false;
  // Close counts towards success because a failed write may be reported only then.
  if (!file.WriteAt(uint64_t(address) * kRecordBytes, &rec, sizeof rec) || !file.Close()) {
    error = wxString::Format("%s: %s", path, SystemErrorText(file.Error()));
    return false;
  }
  return true;
}

}  // namespace vigil
