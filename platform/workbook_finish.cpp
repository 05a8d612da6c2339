#include "platform/workbook_finish.h"

#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/writable_check.h"

#include <xlsxwriter.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/statvfs.h>

#include <cerrno>

namespace vigil {

namespace {

// Why the library could not write the book's file into `folder`: the file system's own
// error that its last call left (a full disk, a quota, a read-only file system), or a
// full disk that the folder's free space shows; 0 when neither says anything.
int FileSystemError(const wxString& folder, int errorAfterClose) {
  switch (errorAfterClose) {
    case ENOSPC: case EDQUOT: case EFBIG: case EROFS: case EIO:
      return errorAfterClose;
    default:
      break;
  }
  struct statvfs space {};
  if (::statvfs(ToUtf8(folder).c_str(), &space) == 0 && space.f_bavail == 0) return ENOSPC;
  return 0;
}

}  // namespace

bool FinishWorkbookFile(lxw_workbook* book, bool written, const wxString& temp, const wxString& path,
                        wxString& error, const std::function<bool(wxString& error)>& complete) {
  errno = 0;
  const lxw_error closed = workbook_close(book);
  const int errorAfterClose = errno;
  if (!written || closed != LXW_NO_ERROR) {
    // The library names a failed write of its zip file only as a zip error: the file
    // system's reason is given instead when there is one.
    const int fileError = closed != LXW_NO_ERROR ? FileSystemError(wxFileName(temp).GetPath(), errorAfterClose) : 0;
    error = fileError ? SystemErrorText(fileError)
            : closed != LXW_NO_ERROR ? wxString::FromUTF8(lxw_strerror(closed))
                                     : wxString("cannot write every sheet");
    wxRemoveFile(temp);
    return false;
  }
  if (complete && !complete(error)) {
    wxRemoveFile(temp);
    return false;
  }
  // A file that may not be written is not replaced by the rename either, nor a device
  // or a pipe, which no workbook can be written into.
  if (const int refused = IsSpecialFile(path) ? ENODEV : CheckWritable(path, false)) {
    error = SystemErrorText(refused);
    wxRemoveFile(temp);
    return false;
  }
  if (!wxRenameFile(temp, path, true)) {
    error = "cannot replace " + path;
    wxRemoveFile(temp);
    return false;
  }
  error.clear();
  return true;
}

}  // namespace vigil
