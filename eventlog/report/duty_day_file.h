#pragma once
// The day's attendance file "%04d%02d%02d.dut": one DutyDayRecord per user address at
// address × 48, no header. A missing file is created with a new record per user; a
// file of the older form (140000 bytes, 5000 records of 28 bytes) is converted.
#include "eventlog/report/duty_day_record.h"

#include <wx/string.h>

#include <functional>

namespace vigil {

// The records an attendance file holds for the server's user count, bounded by the
// user file, whose addresses they follow.
int DutyDayRecordCount(int maxUsers);

// Rewrites the older form at `path` as `userCount` records: the first 5000 converted,
// any further ones new. The new file replaces the old one only once it is complete.
// False with the reason in `error`; the old file is then as it was.
bool ConvertDutyDayFile(const wxString& path, int userCount, wxString& error);

// Called for each record that needs computing; the record is written back when it then
// carries the computed or edited flag.
using DutyDayComputer = std::function<void(int user, DutyDayRecord& rec)>;

// Opens or creates the file, converts the older form, appends new records for users
// beyond the file's end, then computes every record that is not yet computed or edited
// (all of them with `recomputeAll`). False with the reason in `error`; a file whose
// length is not a whole number of records is left unchanged.
bool ProcessDutyDayFile(const wxString& path, int userCount, bool recomputeAll,
                        const DutyDayComputer& compute, wxString& error);

}  // namespace vigil
