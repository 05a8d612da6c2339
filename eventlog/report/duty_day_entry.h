#pragma once
// One user's record in a day's attendance file "%04d%02d%02d.dut": read and written in
// place at address × 48, so that every other user's record stays as it is. Only an
// address below the file's record count for the server's user count is accepted, and
// only an existing attendance file that holds the record is written.
#include "eventlog/report/duty_day_record.h"

#include <wx/string.h>

namespace vigil {

// `folder` + "%04d%02d%02d.dut".
wxString DutyDayFilePath(const wxString& folder, int year, int month, int day);

// False with the reason in `error` when the address is outside 0 to the record count of
// `userCount` − 1, or the file cannot be read or does not hold the record.
bool ReadDutyDayEntry(const wxString& path, int address, int userCount, DutyDayRecord& rec, wxString& error);
// Writes the 48 bytes of `rec` at address × 48 and nothing else; false with the reason
// in `error` as for reading, or when the write fails.
bool WriteDutyDayEntry(const wxString& path, int address, int userCount, const DutyDayRecord& rec,
                       wxString& error);

}  // namespace vigil
