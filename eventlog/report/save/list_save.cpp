#include "eventlog/report/save/list_save.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"
#include "platform/workbook.h"

#include <wx/filename.h>

#include <string>

namespace vigil {

namespace {

wxString Title(const ListContents& list, int column) {
  if (column < 0 || size_t(column) >= list.titles.size()) return wxString();
  return list.titles[size_t(column)].Left(kSavedTitleLength);
}

void AppendLine(std::string& out, const wxString& line) {
  const wxScopedCharBuffer utf8 = line.utf8_str();
  out.append(utf8.data(), utf8.length());
  out += "\r\n";
}

}  // namespace

bool SaveListAsText(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                    wxString& error) {
  std::string out;
  AppendLine(out, FormatLine(layout.header, [&](int column) { return Title(list, column); }));
  for (size_t row = 0; row < list.rowCount; ++row)
    AppendLine(out, FormatLine(layout.row, [&](int column) { return list.cell(row, column); }));
  const int failure = ReplaceFileContent(path, out.data(), out.size());
  if (failure == 0) return true;
  error = wxString::Format("Cannot write %s: %s", path, SystemErrorText(failure));
  return false;
}

bool SaveListAsWorkbook(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                        wxString& error) {
  Workbook book;
  WorkbookSheet* sheet = book.AddSheet(layout.sheetName);
  if (!sheet) {
    error = wxString::Format("Cannot add the sheet \"%s\" to %s", layout.sheetName, path);
    return false;
  }
  const int columns = layout.Columns();
  bool fits = true;
  for (int column = 0; column < columns; ++column) fits &= sheet->WriteStr(0, column, Title(list, column));
  for (size_t row = 0; row < list.rowCount && fits; ++row)
    for (int column = 0; column < columns; ++column)
      fits &= sheet->WriteStr(static_cast<int>(row) + 1, column, list.cell(row, column));
  if (!fits) {
    error = wxString::Format("Cannot write %s: the list has more rows than a sheet holds", path);
    return false;
  }
  if (book.Save(path)) return true;
  error = wxString::Format("Cannot write %s: %s", path, book.ErrorMessage());
  return false;
}

bool IsWorkbookPath(const wxString& path) {
  const wxString extension = wxFileName(path).GetExt().Lower();
  return extension == "xlsx" || extension == "xls";
}

bool SaveList(const wxString& path, const ListSaveLayout& layout, const ListContents& list, wxString& error) {
  return IsWorkbookPath(path) ? SaveListAsWorkbook(path, layout, list, error)
                              : SaveListAsText(path, layout, list, error);
}

}  // namespace vigil
