#pragma once
// A workbook (.xlsx) of one sheet written a row at a time, rows in order, without
// holding the rows that are done: the library keeps only the current row and stores the
// texts in their cells. The file is written under a temporary name beside `path` and
// replaces it only once complete.
#include "platform/workbook_empty_cells.h"

#include <wx/string.h>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

namespace vigil {

class StreamedWorkbook {
 public:
  explicit StreamedWorkbook(const wxString& path);
  // A book not closed is given up: its temporary file is removed.
  ~StreamedWorkbook();
  StreamedWorkbook(const StreamedWorkbook&) = delete;
  StreamedWorkbook& operator=(const StreamedWorkbook&) = delete;

  // Starts the book with its one sheet; false with ErrorMessage().
  bool Open(const wxString& sheetName);
  // A text cell, an empty text too; `row` never goes back to an earlier row. False when
  // the cell lies outside a sheet or the library refused it.
  bool WriteStr(int row, int col, const wxString& text);
  // Finishes the book and puts it in place of the path; false with ErrorMessage().
  bool Close();

  const wxString& ErrorMessage() const { return m_error; }

 private:
  wxString m_path;
  wxString m_temp;
  lxw_workbook* m_book = nullptr;
  lxw_worksheet* m_sheet = nullptr;
  std::vector<WorkbookCell> m_emptyCells;  // put in once the library has written the book
  wxString m_error;
};

}  // namespace vigil
