#pragma once
// The sheet of one user's monthly report in the monthly workbook: the user's
// department and name above, the list's column titles in the first row from the third
// column on, and every non-empty text of the list below them.
#include "eventlog/decode/event_row_table.h"
#include "platform/workbook.h"

#include <vector>

namespace vigil {

struct MonthSheetUser {
  wxString name;  // trailing tabs and blanks cut
  wxString employId;
  wxString department;
};

// The sheet's name: the user's name, "-" and the employee number, made a name the
// workbook takes: a character a sheet name cannot hold becomes "_", the name is cut to
// the longest a sheet name can be, and a name already taken in `book` (letter case
// aside) gets " (2)", " (3)", ... within that length.
wxString MonthSheetName(Workbook& book, const MonthSheetUser& user);

// Adds the user's sheet under MonthSheetName. Titles are cut to kMaxListColumns columns
// of at most 50 characters. False, with the sheet's name and the reason in `error`,
// when the sheet cannot be added.
bool WriteMonthSheet(Workbook& book, const MonthSheetUser& user, const std::vector<wxString>& columnTitles,
                     const EventRowTable& rows, wxString& error);

// Whether the monthly workbook takes the user: a name that is not empty and does not
// begin with "null".
bool IsMonthWorkbookUser(const wxString& name);

}  // namespace vigil
