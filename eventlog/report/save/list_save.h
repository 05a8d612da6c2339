#pragma once
// Saving what a list shows, its column titles and cell texts, as a text file of
// fixed-width fields or as a workbook of one sheet of string cells, in the layout of the
// view type. Either file replaces an existing one only once it is complete: a save that
// fails leaves the old file as it was and says why.
#include "eventlog/report/save/list_save_layout.h"

#include <functional>
#include <vector>

namespace vigil {

struct ListContents {
  std::vector<wxString> titles;  // the list's column titles, in order
  size_t rowCount = 0;
  std::function<wxString(size_t row, int column)> cell;
};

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

}  // namespace vigil
