/*
 * Builds the headings of an event list for one view type, from string table entries, a few fixed
 * texts and, for type 6, two profile entries. Columns appear in the order in which they are added,
 * and the widths in column_widths.cpp are also kept by index, so inserting or moving a column here
 * means checking the default widths there. A view type without a case gives an empty list.
 */
#include "eventlog/view/event_columns.h"

#include "platform/profile.h"
#include "resources/string_table.h"

#include <cstdint>
#include <initializer_list>

namespace vigil {

namespace {

using A = ColumnAlign;

// The suffix is joined without a space, so a title "X" with "(1)" becomes "X(1)".
ColumnDef Col(uint32_t id, A align, const wxString& suffix = wxString()) {
  return {LoadResString(id) + suffix, align};
}

// Gives the same form as a bracketed suffix in Col, for numbers that come from a loop.
ColumnDef Numbered(uint32_t id, int n, A align) {
  return {wxString::Format("%s(%d)", LoadResString(id), n), align};
}

void AddAll(std::vector<ColumnDef>& cols, std::initializer_list<uint32_t> ids, A align) {
  for (uint32_t id : ids) cols.push_back(Col(id, align));
}

}  // namespace

std::vector<ColumnDef> EventColumns(int viewType, int serverDutyType, const Profile& profile) {
  std::vector<ColumnDef> cols;
  switch (viewType) {
    case 0:
    case 4:
      AddAll(cols, {10238, 10239, 10240, 10241, 10244, 10275, 10369, 10338}, A::Centre);
      AddAll(cols, {10242, 10243}, A::Left);
      cols.push_back({"Image", A::Centre});
      break;
    case 5:
      AddAll(cols, {10272, 10239, 10240, 10241, 10244}, A::Centre);
      AddAll(cols, {10242, 10243}, A::Left);
      break;
    case 6:
      AddAll(cols, {10241, 10244, 10338, 10275}, A::Centre);
      cols.push_back({profile.GetProfileString("Settings", "LeftDoorString", "In Door"), A::Centre});
      cols.push_back({profile.GetProfileString("Settings", "RightDoorString", "Out Door"), A::Centre});
      break;
    case 1:
      cols.push_back(Col(10241, A::Centre));
      AddAll(cols, {10244, 10338, 10246, 10248, 10249}, A::Left);
      // The two titles alternate, so each numbered pair stands side by side: both (1) columns,
      // then both (2) columns.
      cols.push_back(Col(10250, A::Left, "(1)"));
      cols.push_back(Col(10254, A::Left, "(1)"));
      cols.push_back(Col(10250, A::Left, "(2)"));
      cols.push_back(Col(10254, A::Left, "(2)"));
      AddAll(cols, {10245, 10247, 10286}, A::Left);
      // Both branches add six columns, which keeps the daily list at 19 whatever the duty type.
      // Some string ids occur a second time in the first branch, so a title does not identify a
      // column; its position does.
      if (serverDutyType == 1) {
        AddAll(cols, {10249, 10247, 10318, 10319, 10251, 10251}, A::Left);
      } else {
        for (int n = 1; n <= 6; ++n) cols.push_back(Numbered(10251, n, A::Left));
      }
      break;
    case 2:
      AddAll(cols, {10272, 10246, 10248, 10249, 10286}, A::Left);
      cols.push_back(Numbered(10250, 1, A::Right));
      cols.push_back(Numbered(10250, 2, A::Right));
      AddAll(cols, {10245, 10247}, A::Right);
      // Six columns again in either branch, 15 in all. Any duty type other than 1 takes the
      // numbered ones.
      if (serverDutyType == 1) {
        AddAll(cols, {10249, 10247, 10318, 10319}, A::Right);
        cols.push_back({"OUT", A::Right});
        cols.push_back({"RTN", A::Right});
      } else {
        // The numbers run from 3 to 8, following the (1) and (2) of the two columns added above
        // with another string id.
        for (int n = 3; n <= 8; ++n) cols.push_back(Numbered(10251, n, A::Right));
      }
      break;
    case 3:
      AddAll(cols, {10241, 10244, 10338, 10275}, A::Left);
      AddAll(cols, {10286, 10246, 10248, 10249}, A::Right);
      break;
    case 7:
      AddAll(cols, {10241, 10272, 10352, 10357, 10353, 10355}, A::Left);
      AddAll(cols, {10354, 10348, 10359, 10349, 10354, 10350, 10351}, A::Right);
      break;
    default:
      break;
  }
  return cols;
}

}  // namespace vigil
