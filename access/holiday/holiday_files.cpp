/*
 * Writes a holiday list out as text, as its raw bytes, or as one attendance file per listed day.
 * The functions share no state: each walks or copies the list it is given, returns false on
 * failure and leaves the reason in the caller's error object.
 */
#include "access/holiday/holiday_files.h"

#include "datastore/files/text_form_writer.h"
#include "datastore/files/record_file.h"
#include "eventlog/report/duty_day_record.h"
#include "platform/system_error.h"

#include <algorithm>
#include <vector>

namespace vigil {

namespace {
// Returns false in every case, so a caller can report and leave in one statement.
bool Failed(const wxString& path, int err, TextFormError& error) {
  error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(err)));
  return false;
}
}  // namespace

bool ExportHolidayText(const HolidayList& list, const wxString& path, TextFormError& error) {
  TextFormWriter writer(path);
  if (!writer.Open(error)) return false;
  for (int k = 0; k < kHolidayPairs && list[2 * k] != 0 && list[2 * k + 1] != 0; ++k)
    writer.WriteLine(wxString::Format("%02d-%02d", int(list[2 * k]), int(list[2 * k + 1])));
  return writer.Close(error);
}

bool SaveHolidayDatabase(const HolidayList& list, const wxString& path, TextFormError& error) {
  if (const int failed = ReplaceFileContent(path, list, kHolidayListBytes)) return Failed(path, failed, error);
  return true;
}

bool EnsureHolidayDutyFiles(const HolidayList& list, int year, const wxString& folder, int userCount,
                            TextFormError& error) {
  bool allThere = true;
  for (int k = 0; k < kHolidayPairs && list[2 * k] != 0; ++k) {
    // The name is appended directly, so the folder must end with its separator; year 2024 and pair
    // (5, 1) give "20240501.dut".
    const wxString path = folder + wxString::Format("%d%02d%02d.dut", year, int(list[2 * k]), int(list[2 * k + 1]));
    if (FileExists(path)) continue;
    // A negative user count is taken as 0, as it would otherwise convert to a huge size.
    const std::vector<DutyDayRecord> records(size_t(std::max(userCount, 0)), NewDutyDayRecord());
    RecordFile file;
    // Created only when missing, so that a file another program made meanwhile is kept.
    const bool written = file.Open(path, RecordFile::kReadWriteCreate) && file.Length() == 0 &&
                         file.WriteAt(0, records.data(), records.size() * sizeof(DutyDayRecord)) && file.Close();
    // Later failures don't overwrite the first one reported.
    if (!written && allThere) {
      Failed(path, file.Error(), error);
      allThere = false;
    }
  }
  return allThere;
}

}  // namespace vigil
