#include "eventlog/view/list_font_file.h"

#include "datastore/files/record_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vigil {

bool ReadListFontFile(const wxString& path, ListFontRecord& font) {
  const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(&font);
  size_t done = 0;
  while (done < sizeof font) {
    const ssize_t n = ::pread(fd, bytes + done, sizeof font - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return true;
}

bool WriteListFontFile(const wxString& path, const ListFontRecord& font) {
  // Written under a temporary name: a failed write leaves the file that was there.
  const int error = ReplaceFileContent(path, &font, sizeof font);
  errno = error;
  return error == 0;
}

}  // namespace vigil
