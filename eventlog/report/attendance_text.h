#pragma once
// Texts shared by the attendance rows: minutes as hours and minutes, leave hours, the
// names of the leave types, and the user filters of the report options.
#include "datastore/records/record_payroll.h"
#include "datastore/records/record_user.h"
#include "eventlog/view/report_options.h"

#include <wx/string.h>

namespace vigil {

// "%02d:%02d" of m / 60 and m % 60; empty for 0.
wxString MinutesText(int minutes);
// "%6.2f"; empty for 0.
wxString HoursText(float hours);
// The name of a leave type from the leave settings; empty for a type outside 0..29.
wxString LeaveTypeName(const LeaveSettings& leave, int type);
// Leave types 4 to 27 whose column the monthly and statistics reports show.
bool IsShownLeaveType(const LeaveSettings& leave, int type);

int FirstDepartment(const UserRecord& user);
int SecondDepartment(const UserRecord& user);
// The department, name and card filters of the options; with "SimilarCheck" also the
// user's search mark.
bool PassesUserFilters(const UserRecord& user, const ReportOptions& options, uint16_t searchMark);

}  // namespace vigil
