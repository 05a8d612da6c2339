#pragma once
// What a saved list looks like for each view type: the file name proposed to the
// operator, the sheet name of the workbook, and the header and row lines of the text
// file (their field count is the number of list columns saved). The monthly view (type
// 2) has no layout: it is not saved this way.
#include "eventlog/report/report_range.h"
#include "eventlog/report/save/list_line_format.h"

#include <optional>

namespace vigil {

struct ListSaveLayout {
  wxString fileName;   // without folder or extension
  wxString sheetName;
  LineLayout header;
  LineLayout row;
  int Columns() const { return static_cast<int>(row.size()); }
};

// `documentTitle` is the document's file name without folder and extension (the eight
// date digits of a day file); `start` and `end` the report period.
std::optional<ListSaveLayout> ListSaveLayoutFor(int viewType, const wxString& documentTitle,
                                                const ReportDate& start, const ReportDate& end);

}  // namespace vigil
