#pragma once
// The end of a book written by the workbook library under a temporary name: the book is
// closed and, when it was written whole, put in place of its path.
#include <wx/string.h>

#include <functional>

struct lxw_workbook;

namespace vigil {

// Closes `book`, written to `temp`, has `complete` (when given) finish the closed file,
// and renames `temp` over `path`; false with the reason in `error` when the library
// failed (a full disk named as such), `written` is false (a sheet could not be written
// whole), `complete` failed or the rename failed, `temp` then removed.
bool FinishWorkbookFile(lxw_workbook* book, bool written, const wxString& temp, const wxString& path,
                        wxString& error, const std::function<bool(wxString& error)>& complete = {});

}  // namespace vigil
