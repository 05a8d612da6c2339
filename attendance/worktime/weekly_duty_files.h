#pragma once
// The weekly shifts outside the record store: the order of a day's stored times, the
// "DutyTime" text form and the binary copy of the shifts and their names.
#include "datastore/files/text_form_error.h"
#include "datastore/records/record_duty.h"

#include <wx/string.h>

namespace vigil {

using WeeklyDutyTable = DutyWeeklyRecord[kDutyCount];

// Puts the times of `weekday` (0 Sunday to 6 Saturday) in order: the break start is
// raised to the on-duty time when lower, then the break end to the break start, the
// off-duty time to the break end and the start of overtime to the off-duty time.
void OrderDayTimes(DutyWeeklyRecord& shift, int weekday);

// The "DutyTime" text form: for each of the 50 shifts a head line
// "DutyTime:%02d  Flex Offset:%02d:%02d" and seven day lines, Sunday first,
// "%02d:%02d,%02d:%02d,%02d:%02d,%02d:%02d,%02d:%02d" (on duty, break start, break end,
// off duty, overtime on); 400 lines, UTF-8 without a byte-order mark, CR LF ends.
bool ExportDutyTimeText(const WeeklyDutyTable& table, const wxString& path, TextFormError& error);

// The 6400 bytes of the table at `path` and the 3200 bytes of the names at `path` +
// "Name" (the layouts of "Default.wrk" and "Default.wrkName").
bool SaveWeeklyDutyDatabase(const WeeklyDutyTable& table, const DutyNames& names, const wxString& path,
                            TextFormError& error);

// Writes `size` bytes as the whole content of `path` (a failed write leaves the file that
// was there); false with the file named in `error`.
bool WriteWholeFile(const wxString& path, const void* data, size_t size, TextFormError& error);

}  // namespace vigil
