#pragma once
// Empty text cells of a written workbook. The workbook library writes no cell for an
// empty text, so a sheet would lose the cells (and whole rows) of empty texts; they are
// put into the finished file afterwards as string cells holding an empty text.
#include <wx/string.h>

#include <utility>
#include <vector>

namespace vigil {

// A cell by zero-based row and column.
using WorkbookCell = std::pair<int, int>;

// Puts an empty string cell at each of `cells` (in row order, columns ascending within a
// row) of the first sheet of the .xlsx file at `path`; false with `error` when the file
// cannot be read or written back.
bool AddEmptyStringCells(const wxString& path, const std::vector<WorkbookCell>& cells, wxString& error);

}  // namespace vigil
