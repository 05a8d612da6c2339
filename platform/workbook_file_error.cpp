/*
 * Trusts an errno that plainly names a storage problem, and otherwise asks statvfs whether the
 * folder has any block left for ordinary users.
 */
#include "platform/workbook_file_error.h"

#include "platform/codepage.h"

#include <sys/statvfs.h>

#include <cerrno>

namespace vigil {

int WorkbookFileSystemError(const wxString& folder, int errorAfterClose) {
  switch (errorAfterClose) {
    case ENOSPC: case EDQUOT: case EFBIG: case EROFS: case EIO:
      return errorAfterClose;
    default:
      break;
  }
  struct statvfs space {};
  // A failed statvfs proves nothing and gives 0.
  if (::statvfs(ToUtf8(folder).c_str(), &space) == 0 && space.f_bavail == 0) return ENOSPC;
  return 0;
}

}  // namespace vigil
