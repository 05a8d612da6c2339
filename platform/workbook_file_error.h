#pragma once
// Why the workbook library could not write a book's file into a folder.
#include <wx/string.h>

namespace vigil {

// The file system's own error that the library's last call left (a full disk, a quota, a
// read-only file system), or a full disk that the folder's free space shows; 0 when
// neither says anything.
int WorkbookFileSystemError(const wxString& folder, int errorAfterClose);

}  // namespace vigil
