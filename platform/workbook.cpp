/*
 * Keeps a book's sheets in memory as sparse maps, row to column to cell, and writes them out
 * through the xlsxwriter library. The write methods fill the maps and refuse positions outside the
 * sheet limits; nothing reaches the disk before Save. Save then walks the sheets in order, writes
 * every stored cell to a temporary file and hands the open book to FinishWorkbookFile, which
 * closes it and renames it over the target. Failures leave their reason in m_error.
 */
#include "platform/workbook.h"

#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/text_width.h"
#include "platform/workbook_finish.h"

#include <xlsxwriter.h>

#include <wx/filefn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vigil {
namespace {

// Cell() returns a reference to this for a position that holds no cell, so it must outlive every
// caller.
const WorkbookCell kEmptyCell;

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

bool InSheet(int row, int col) { return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols; }

// Display width of a cell text in character cells: wide (CJK) characters count two.
double TextColumnWidth(const wxString& text) {
  // For example, "A" followed by two CJK ideographs gives 5.
  double width = 0;
  for (wxUniChar c : text) width += c.GetValue() >= 0x1100 ? 2 : 1;
  return width;
}

}  // namespace

// The map is ordered by row, so its last key is the highest: a lone cell in row 4 gives 5.
int WorkbookSheet::LastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first + 1; }

// Rows end at different columns, so the last key of each one is compared.
int WorkbookSheet::LastCol() const {
  int last = 0;
  for (const auto& [row, cells] : m_rows)
    if (!cells.empty()) last = std::max(last, cells.rbegin()->first + 1);
  return last;
}

bool WorkbookSheet::WriteStr(int row, int col, const wxString& text) {
  // Checked before the maps are indexed, since indexing creates the row and the cell.
  if (!InSheet(row, col)) return false;
  WorkbookCell& cell = m_rows[row][col];
  cell.type = WorkbookCell::Type::Text;
  cell.text = text;
  return true;
}

bool WorkbookSheet::WriteNum(int row, int col, double value) {
  if (!InSheet(row, col)) return false;
  WorkbookCell& cell = m_rows[row][col];
  cell.type = WorkbookCell::Type::Number;
  cell.text.clear();
  cell.number = value;
  return true;
}

const WorkbookCell& WorkbookSheet::Cell(int row, int col) const {
  // Uses find, as a lookup must not add cells that would then count in LastRow() and LastCol().
  auto r = m_rows.find(row);
  if (r == m_rows.end()) return kEmptyCell;
  auto c = r->second.find(col);
  return c == r->second.end() ? kEmptyCell : c->second;
}

void WorkbookSheet::SetAutoFitArea(int firstRow, int firstCol, int lastRow, int lastCol) {
  m_autoFit = true;
  m_area = AutoFitArea{firstRow, firstCol, lastRow, lastCol};
}

WorkbookSheet* Workbook::GetSheet(int index) {
  return index >= 0 && index < SheetCount() ? m_sheets[index].get() : nullptr;
}

WorkbookSheet* Workbook::AddSheet(const wxString& name) {
  if (name.empty() || name.length() > 31 || name.find_first_of(":\\/?*[]") != wxString::npos) {
    m_error = "invalid sheet name";
    return nullptr;
  }
  for (const auto& sheet : m_sheets)
    if (sheet->Name().CmpNoCase(name) == 0) {
      m_error = "sheet name is taken";
      return nullptr;
    }
  m_sheets.push_back(std::make_unique<WorkbookSheet>(name));
  // The pointer stays valid while more sheets are added, because the vector owns the sheets
  // through unique_ptr; a successful Load replaces them and ends it.
  return m_sheets.back().get();
}

bool Workbook::Save(const wxString& path, FileAccess access) {
  // The temporary file sits beside the target, so the final rename stays within one folder.
  const wxString temp = path + ".~tmp";
  const std::string tempUtf8 = ToUtf8(temp);
  if (access == FileAccess::OwnerOnly) {
    // The library opens the file by its name and truncates it, which keeps the mode of
    // a file that exists: it is made here first, empty and owner-only, so that no byte
    // of the book is ever readable by others.
    const int fd = ::open(tempUtf8.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      m_error = SystemErrorText(errno);
      return false;
    }
    // The mode given to open() applies only to a file it creates, hence the fchmod. Its errno is
    // kept before close() can change it.
    const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;  // one left by an older run
    ::close(fd);
    if (error) {
      m_error = SystemErrorText(error);
      wxRemoveFile(temp);
      return false;
    }
  }
  lxw_workbook_options options{};
  lxw_workbook* book = workbook_new_opt(tempUtf8.c_str(), &options);
  if (!book) {
    m_error = "cannot create the workbook";
    return false;
  }
  // A failure below clears this flag instead of returning, because the book must still reach
  // FinishWorkbookFile to be closed and its temporary file removed.
  bool written = true;
  for (const auto& sheet : m_sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, ToUtf8(sheet->Name()).c_str());
    if (!ws) {
      written = false;
      break;
    }
    if (sheet->m_paper) worksheet_set_paper(ws, static_cast<uint8_t>(sheet->m_paper));
    // Widths are gathered over all rows first, since a column is set once, to its widest cell.
    std::map<int, double> widths;
    const auto& area = sheet->m_area;
    for (const auto& [row, cells] : sheet->m_rows) {
      for (const auto& [col, cell] : cells) {
        lxw_error rc = LXW_NO_ERROR;
        if (cell.type == WorkbookCell::Type::Text)
          rc = worksheet_write_string(ws, row, static_cast<lxw_col_t>(col), ToUtf8(cell.text).c_str(), nullptr);
        else if (cell.type == WorkbookCell::Type::Number)
          rc = worksheet_write_number(ws, row, static_cast<lxw_col_t>(col), cell.number, nullptr);
        if (rc != LXW_NO_ERROR) written = false;
        // A negative last row or column leaves that side of the area open.
        bool inArea = sheet->m_autoFit && row >= area.firstRow && col >= area.firstCol &&
                      (area.lastRow < 0 || row <= area.lastRow) &&
                      (area.lastCol < 0 || col <= area.lastCol);
        if (inArea) {
          // Numbers are measured as "%g" prints them: 1234567 becomes "1.23457e+06", 11
          // characters.
          double width = cell.type == WorkbookCell::Type::Text
                             ? TextColumnWidth(cell.text)
                             : static_cast<double>(wxString::Format("%g", cell.number).length());
          widths[col] = std::max(widths[col], width);
        }
      }
    }
    // One character of margin is added and the result is capped at 255: a widest text of 12 gives
    // 13, one of 300 gives 255.
    for (const auto& [col, width] : widths)
      worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                           std::min(width + 1.0, 255.0), nullptr);
  }
  return FinishWorkbookFile(book, written, temp, path, m_error);
}

}  // namespace vigil
