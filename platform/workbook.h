#pragma once
// Excel workbooks (.xlsx): load the cells of an existing book, add sheets, write text
// and number cells, save. The whole book is held in memory and written anew on save,
// through a temporary file that replaces the target only when complete.
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

namespace vigil {

struct WorkbookCell {
  enum class Type { Empty, Text, Number };
  Type type = Type::Empty;
  wxString text;
  double number = 0;
};

class WorkbookSheet {
 public:
  explicit WorkbookSheet(const wxString& name) : m_name(name) {}

  const wxString& Name() const { return m_name; }
  // The row after the last row that holds a cell; 0 for an empty sheet.
  int LastRow() const;
  // The column after the last column that holds a cell in any row.
  int LastCol() const;

  bool WriteStr(int row, int col, const wxString& text);
  bool WriteNum(int row, int col, double value);
  const WorkbookCell& Cell(int row, int col) const;

  // Paper size code of the page set-up (9 = A4; 0 = printer default).
  void SetPaper(int code) { m_paper = code; }
  int Paper() const { return m_paper; }
  // Columns of the area are widened to their content when the book is saved;
  // lastRow/lastCol of -1 mean to the end of the sheet.
  void SetAutoFitArea(int firstRow, int firstCol, int lastRow, int lastCol);
  bool HasAutoFitArea() const { return m_autoFit; }

 private:
  friend class Workbook;
  struct AutoFitArea { int firstRow = 0, firstCol = 0, lastRow = -1, lastCol = -1; };

  wxString m_name;
  std::map<int, std::map<int, WorkbookCell>> m_rows;
  int m_paper = 0;
  bool m_autoFit = false;
  AutoFitArea m_area;
};

class Workbook {
 public:
  enum class LoadResult { Loaded, Missing, Unreadable };

  // Replaces the book's contents by the file's sheets and cells.
  LoadResult Load(const wxString& path);
  // Who may read the saved file: everyone the folder lets in, or its owner alone
  // (mode 0600, for books that name operators or hold secrets).
  enum class FileAccess { Shared, OwnerOnly };

  // Writes the book to `path`; false (with ErrorMessage()) when it could not be
  // written completely, in which case an existing file at `path` is unchanged.
  bool Save(const wxString& path, FileAccess access = FileAccess::Shared);

  int SheetCount() const { return static_cast<int>(m_sheets.size()); }
  WorkbookSheet* GetSheet(int index);
  // Adds a sheet at the end; none when the name is empty, longer than 31 characters,
  // holds one of : \ / ? * [ ] or is taken already (compared without case).
  WorkbookSheet* AddSheet(const wxString& name);

  const wxString& ErrorMessage() const { return m_error; }

 private:
  std::vector<std::unique_ptr<WorkbookSheet>> m_sheets;
  wxString m_error;
};

}  // namespace vigil
