#pragma once
// The columns that each view type of the event window shows: title and alignment.
#include <wx/string.h>

#include <vector>

namespace vigil {

class Profile;

enum class ColumnAlign { Left, Centre, Right };

struct ColumnDef {
  wxString title;
  ColumnAlign align = ColumnAlign::Left;
};

// The fixed columns of `viewType` (titles from the string table and, for type 6, the
// profile). `serverDutyType` 1 gives the daily and monthly lists their overtime and
// break columns. The leave-type columns that the monthly and statistics lists add after
// these come from the leave settings and are not part of this set.
std::vector<ColumnDef> EventColumns(int viewType, int serverDutyType, const Profile& profile);

}  // namespace vigil
