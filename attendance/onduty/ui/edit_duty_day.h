#pragma once
// Corrects one user's attendance record of one day: reads the record from the day's
// attendance file, runs the attendance record editor on it and, on OK, writes those 48
// bytes back in place (recomputed from the duty schedule first when the operator chose
// Auto). The daily attendance list opens it for the row's user.
#include "eventlog/report/duty_day_file.h"

#include <wx/string.h>

namespace vigil {

class CClientRecordStore;

struct DutyDayEditContext {
  // The leave settings and the user count (the server's capacity).
  CClientRecordStore* store = nullptr;
  // The folder of the day files ("Files"/"Server").
  wxString dayFileFolder;
  // The operator's level allows changing the punch times.
  bool canEditPunches = true;
  // The duty type the server reports; 1 also edits the overtime and break punches.
  int serverDutyType = 0;
  // Recomputes a record from the duty schedule of its user and day (Auto); required.
  DutyDayComputer recompute;
};

// Edits the record of user `address` in "%04d%02d%02d.dut" of the date. True when the
// record was written back; false when the operator left with Exit, or after a message
// naming what failed (an address outside the file's records, a file that cannot be
// read or written), with the file unchanged.
bool EditDutyDay(const DutyDayEditContext& context, int year, int month, int day, int address);

}  // namespace vigil
