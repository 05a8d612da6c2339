/*
 * Writes a one-sheet workbook row by row without holding it in memory. Open comes first, then
 * WriteStr in ascending row order, then Close, which adds the empty cells and moves the finished
 * file to its path.
 */
#include "platform/workbook_stream.h"

#include "platform/codepage.h"
#include "platform/workbook_finish.h"

#include <xlsxwriter.h>

#include <wx/filefn.h>

namespace vigil {

StreamedWorkbook::StreamedWorkbook(const wxString& path) : m_path(path), m_temp(path + ".~tmp") {}

StreamedWorkbook::~StreamedWorkbook() {
  // A book still open here was abandoned: closing frees it, and its temporary file is removed with
  // the target untouched.
  if (!m_book) return;
  workbook_close(m_book);
  wxRemoveFile(m_temp);
}

bool StreamedWorkbook::Open(const wxString& sheetName) {
  lxw_workbook_options options{};
  // The library then keeps only the current row, so an earlier row can no longer be written.
  options.constant_memory = LXW_TRUE;
  m_book = workbook_new_opt(ToUtf8(m_temp).c_str(), &options);
  if (!m_book) {
    m_error = "cannot create the workbook";
    return false;
  }
  m_sheet = workbook_add_worksheet(m_book, ToUtf8(sheetName).c_str());
  if (!m_sheet) {
    m_error = wxString::Format("cannot add the sheet \"%s\"", sheetName);
    return false;
  }
  return true;
}

bool StreamedWorkbook::WriteStr(int row, int col, const wxString& text) {
  // Negative values are refused before the casts, as the library's types are unsigned.
  if (!m_sheet || row < 0 || col < 0 || lxw_row_t(row) >= LXW_ROW_MAX || lxw_col_t(col) >= LXW_COL_MAX)
    return false;
  if (text.empty()) {
    // The library writes no cell for an empty text.
    m_emptyCells.emplace_back(row, col);
    return true;
  }
  return worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), ToUtf8(text).c_str(), nullptr) ==
         LXW_NO_ERROR;
}

bool StreamedWorkbook::Close() {
  if (!m_book) return false;
  // Cleared first because FinishWorkbookFile frees the book whatever the outcome; the destructor
  // must not close it again.
  lxw_workbook* book = m_book;
  m_book = nullptr;
  m_sheet = nullptr;
  return FinishWorkbookFile(book, true, m_temp, m_path, m_error,
                            [this](wxString& error) { return AddEmptyStringCells(m_temp, m_emptyCells, error); });
}

}  // namespace vigil
