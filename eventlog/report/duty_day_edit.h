#pragma once
// What the attendance record editor of one user-day takes: the daily attendance list
// hands it over when the operator double-clicks a row, and the editor (a window of the
// attendance part, wired in by the program) works on it.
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
  bool canEditPunches = false;
  // The duty type the server reports; 1 also edits the overtime and break punches.
  int serverDutyType = 0;
  // Recomputes a record from the duty schedule of its user and day (Auto); required.
  DutyDayComputer recompute;
};

}  // namespace vigil
