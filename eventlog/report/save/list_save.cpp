/*
 * Writes a list's titles and rows to a text file or a workbook, chosen by the extension of the
 * path. Both forms pull rows through a ListRowReader, which hides whether the list supplies whole
 * rows or single cells and holds one row at a time. The text form formats lines straight into the
 * output file's room and commits the file after the last one; the workbook form streams string
 * cells and closes the book at the end. A failure returns false with the path and a reason in the
 * error text.
 */
#include "eventlog/report/save/list_save.h"

#include "datastore/files/replacing_file.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"
#include "platform/workbook_stream.h"

#include <wx/filename.h>

#include <cstring>
#include <memory>
#include <string>

namespace vigil {

namespace {

wxString Title(const ListContents& list, int column) {
  if (column < 0 || size_t(column) >= list.titles.size()) return wxString();
  return CutToUtf16Units(list.titles[size_t(column)], kSavedTitleLength);
}

wxString CannotWrite(const wxString& path, const wxString& why) {
  return wxString::Format("Cannot write %s: %s", path, why);
}

// Reads the rows of a list one after another, their cells from column 0 to `columns` - 1.
class ListRowReader {
 public:
  ListRowReader(const ListContents& list, int columns) : m_list(list), m_columns(columns) {}

  // The row's texts; a column that the list does not have is empty.
  const EventRow& Read(size_t index) {
    // The row returned is m_row itself, overwritten by the next Read, so a caller must finish with
    // one row before asking for the next.
    if (!m_list.readRow) {
      for (int column = 0; column < m_columns; ++column) m_row.SetText(column, m_list.cell(index, column));
      return m_row;
    }
    m_list.readRow(index, m_row);
    // readRow may fill columns past the titles, and m_row is reused from row to row; with 8 titles
    // and 10 saved columns, columns 8 and 9 are emptied here.
    for (int column = int(m_list.titles.size()); column < m_columns; ++column) m_row.SetText(column, wxString());
    return m_row;
  }

 private:
  const ListContents& m_list;
  const int m_columns;
  EventRow m_row;
};

}  // namespace

ListContents RowTableContents(const EventRowTable& rows, std::vector<wxString> titles) {
  ListContents contents;
  contents.titles = std::move(titles);
  contents.rowCount = rows.Count();
  // The rows are made in one read pass of their day files while the contents live.
  auto pass = std::make_shared<EventRowTable::ReadPass>(rows);
  // The lambda owns a share of the pass, which therefore lasts until the last copy of readRow is
  // gone, but it holds only a reference to `rows`: the table must outlive the contents.
  contents.readRow = [&rows, pass](size_t index, EventRow& row) { rows.ReadRow(index, row); };
  return contents;
}

bool WriteListLines(const wxString& path, const std::string& head, const ListContents& list,
                    const LineLayout& layout, const char* lineEnd, wxString& error) {
  const size_t endBytes = std::strlen(lineEnd);
  ListRowReader reader(list, int(layout.size()));
  const Utf8LineWriter lines(layout);
  ReplacingFile file(path);
  bool written = file.Open() && file.Append(head.data(), head.size());
  for (size_t index = 0; index < list.rowCount && written; ++index) {
    const EventRow& row = reader.Read(index);
    // Room for the line end is asked for together with the line, since it is copied directly
    // behind the line's last byte.
    char* start = file.Room(lines.BytesAtMost(row) + endBytes);
    if (char* end = lines.Put(start, row)) {
      std::memcpy(end, lineEnd, endBytes);
      file.Advance(size_t(end - start) + endBytes);
    } else {
      // Put may have left part of the line in the room, but Advance was not called for it, so the
      // whole line is built again as text and appended.
      const wxString line = FormatLine(layout, [&row](int column) { return row.Text(column); });
      const wxScopedCharBuffer utf8 = line.utf8_str();
      written = file.Append(utf8.data(), utf8.length()) && file.Append(lineEnd, endBytes);
    }
    written = written && file.Written();
  }
  if (written && file.Commit()) return true;
  error = CannotWrite(path, SystemErrorText(file.Error()));
  return false;
}

bool SaveListAsText(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                    wxString& error) {
  const wxString titles = FormatLine(layout.header, [&](int column) { return Title(list, column); });
  const wxScopedCharBuffer utf8 = titles.utf8_str();
  return WriteListLines(path, std::string(utf8.data(), utf8.length()) + "\r\n", list, layout.row, "\r\n", error);
}

bool SaveListAsWorkbook(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                        wxString& error) {
  StreamedWorkbook book(path);
  if (!book.Open(layout.sheetName)) {
    error = CannotWrite(path, book.ErrorMessage());
    return false;
  }
  const int columns = layout.Columns();
  bool fits = true;
  // The write is evaluated whatever `fits` holds, so each title is attempted even after one fails;
  // the row loop then does not start.
  for (int column = 0; column < columns; ++column) fits &= book.WriteStr(0, column, Title(list, column));
  ListRowReader reader(list, columns);
  for (size_t index = 0; index < list.rowCount && fits; ++index) {
    const EventRow& row = reader.Read(index);
    for (int column = 0; column < columns; ++column)
      fits &= book.WriteStr(static_cast<int>(index) + 1, column, row.Text(column));
  }
  if (!fits) {
    error = CannotWrite(path, "the list has more rows than a sheet holds");
    return false;
  }
  if (book.Close()) return true;
  error = CannotWrite(path, book.ErrorMessage());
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
