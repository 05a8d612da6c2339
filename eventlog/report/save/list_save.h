#pragma once
// Saving what a list shows, its column titles and cell texts, as a text file of
// fixed-width fields or as a workbook of one sheet of string cells, in the layout of the
// view type. Rows are written as they are read, in large blocks, so a list of a million
// rows is saved without being held twice. Either file replaces an existing one only once
// it is complete: a save that fails leaves the old file as it was and says why.
#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/save/list_save_layout.h"

#include <functional>
#include <string>
#include <vector>

namespace vigil {

struct ListContents {
  std::vector<wxString> titles;  // the list's column titles, in order
  size_t rowCount = 0;
  std::function<wxString(size_t row, int column)> cell;
  // Where set, rows are read from here instead of `cell`, a row at a time: `row`
  // receives the texts of row `index`, of which the columns past the titles are not
  // saved.
  std::function<void(size_t index, EventRow& row)> readRow;
};

// The contents of a list that shows `rows` under `titles`: every row's texts made for
// the save alone (a row kept as its event stays kept so), the rows made in one read
// pass (EventRowTable::ReadPass) while the contents live.
ListContents RowTableContents(const EventRowTable& rows, std::vector<wxString> titles);

// Titles are saved cut to this many characters.
constexpr size_t kSavedTitleLength = 49;

// The text file: the header line, then a line per row, each ended by CR LF, in UTF-8
// without a byte-order mark. False with the reason in `error` when it was not written.
bool SaveListAsText(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                    wxString& error);

// The workbook: one sheet named by the layout, the titles in row 0 and list row r in
// sheet row r + 1, every cell a string.
bool SaveListAsWorkbook(const wxString& path, const ListSaveLayout& layout, const ListContents& list,
                        wxString& error);

// A path ending in ".xlsx" or ".xls" (any case) is saved as a workbook (of .xlsx
// content), any other as text.
bool IsWorkbookPath(const wxString& path);
bool SaveList(const wxString& path, const ListSaveLayout& layout, const ListContents& list, wxString& error);

// Writes `head`, then for every row of `list` its line in `layout` (field i the text of
// column i) followed by `lineEnd`, to `path`, which is replaced only once all is
// written; false with the reason in `error`.
bool WriteListLines(const wxString& path, const std::string& head, const ListContents& list,
                    const LineLayout& layout, const char* lineEnd, wxString& error);

}  // namespace vigil
