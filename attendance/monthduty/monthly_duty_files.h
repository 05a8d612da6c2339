#pragma once
// The monthly shifts outside the record store: the "MonthDuty%02d.txt" text form and
// the binary copy of one month's shifts with the shift names.
#include "datastore/files/text_form_error.h"
#include "datastore/records/record_duty.h"

#include <wx/string.h>

namespace vigil {

using MonthlyDutyTable = DutyMonthlyRecord[kDutyCount];

// For each of the 50 shifts a head line "Number(%02d):%s  Offset:%02d:%02d" (index,
// name, flex offset) and 31 day lines, whatever the month's length,
// "%02d = %02d:%02d - %02d:%02d - %02d:%02d - %02d:%02d [%02d:%02d]" (day, on duty,
// break start, break end, off duty, overtime on); 1600 lines, UTF-8 without a
// byte-order mark, CR LF ends.
bool ExportMonthDutyText(const MonthlyDutyTable& table, const DutyNames& names, const wxString& path,
                         TextFormError& error);

// The chosen path without its extension, followed by ".wrk%02d" (`month`), gets the
// 15600 bytes of the table, and followed by ".wrkName" the 3200 bytes of the names:
// the layouts of the stored month files and of "Default.wrkName".
bool SaveMonthlyDutyDatabase(const MonthlyDutyTable& table, const DutyNames& names, const wxString& chosenPath,
                             int month, TextFormError& error);

}  // namespace vigil
