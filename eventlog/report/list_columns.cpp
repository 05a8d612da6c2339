#include "eventlog/report/list_columns.h"

#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/attendance_text.h"
#include "eventlog/report/report_fill.h"

namespace vigil {

std::vector<ColumnDef> ListColumns(int viewType, int serverDutyType, const Profile& profile,
                                   const LeaveSettings& leave) {
  std::vector<ColumnDef> columns = EventColumns(viewType, serverDutyType, profile);
  if (viewType != kViewMonthly && viewType != kViewStatistics) return columns;
  // The monthly list numbers its leave columns from 1 and names a type without a name
  // "---"; the statistics list titles them with the name alone.
  int number = 0;
  for (int type = 0; type < kLeaveCategories; ++type) {
    if (!IsShownLeaveType(leave, type) || columns.size() >= size_t(kMaxListColumns)) continue;
    wxString title = LeaveTypeName(leave, type);
    if (viewType == kViewMonthly)
      title = wxString::Format("%s(%d)", title.empty() ? wxString("---") : title, ++number);
    columns.push_back({title, ColumnAlign::Right});
  }
  return columns;
}

}  // namespace vigil
