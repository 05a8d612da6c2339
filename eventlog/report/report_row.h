#pragma once
// One row of a report list as its formatter builds it: the item text (column 0), its
// small image, and the texts of the other columns by column number.
#include <wx/string.h>

#include <vector>

namespace vigil {

struct ReportRow {
  int image = -1;                // -1: no image
  std::vector<wxString> columns; // [0] is the item; empty texts leave a column empty

  void Set(size_t column, const wxString& text) {
    if (columns.size() <= column) columns.resize(column + 1);
    columns[column] = text;
  }
};

}  // namespace vigil
