#pragma once
// Corrects one user's attendance record of one day: reads the record from the day's
// attendance file, runs the attendance record editor on it and, on OK, writes those 48
// bytes back in place (recomputed from the duty schedule first when the operator chose
// Auto). The daily attendance list opens it for the row's user.
#include "eventlog/report/duty_day_edit.h"

namespace vigil {

// Edits the record of user `address` in "%04d%02d%02d.dut" of the date. True when the
// record was written back; false when the operator left with Exit, or after a message
// naming what failed (an address outside the file's records, a file that cannot be
// read or written), with the file unchanged.
bool EditDutyDay(const DutyDayEditContext& context, int year, int month, int day, int address);

}  // namespace vigil
