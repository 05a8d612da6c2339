#pragma once
// The columns of an event window's list as the report's view type and leave settings
// give them: the list shows them, and the monthly workbook heads its sheets with them.
#include "datastore/records/record_payroll.h"
#include "eventlog/view/event_columns.h"

#include <vector>

namespace vigil {

class Profile;

// The fixed columns of `viewType` (see EventColumns), then, for the monthly and
// statistics lists, a right-aligned column for each leave type shown, while the list
// has room for it: titled "%s(%d)" with the type's name ("---" without one) and a
// running number from 1 in the monthly list, with the name alone in the statistics.
std::vector<ColumnDef> ListColumns(int viewType, int serverDutyType, const Profile& profile,
                                   const LeaveSettings& leave);

}  // namespace vigil
