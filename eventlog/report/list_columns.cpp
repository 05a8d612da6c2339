#include "eventlog/report/list_columns.h"

#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/attendance_text.h"
#include "eventlog/report/report_fill.h"

namespace vigil {

std::vector<ColumnDef> ListColumns(int viewType, int serverDutyType, const Profile& profile,
                                   const LeaveSettings& leave) {
  std::vector<ColumnDef> columns = EventColumns(viewType, serverDutyType, profile);
  if (viewType != kViewMonthly && viewType != kViewStatistics) return columns;
  for (int type = 0; type < kLeaveCategories; ++type)
    if (IsShownLeaveType(leave, type) && columns.size() < size_t(kMaxListColumns))
      columns.push_back({LeaveTypeName(leave, type), ColumnAlign::Right});
  return columns;
}

}  // namespace vigil
