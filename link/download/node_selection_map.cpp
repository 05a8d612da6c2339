#include "link/download/node_selection_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

namespace vigil {

void NodeSelectionMap::Recompute(const AreaNodeTable& table) {
  for (int a = 0; a < kAreaCount; ++a) {
    bool any = false;
    for (int n = kFirstNode; n <= kLastNode && !any; ++n) any = area[a][n] == 1;
    area[a][kHasSelection] = any && (table.area[a].AreaFlag & kAreaActive) ? 1 : 0;
  }
}

void NodeSelectionMap::SelectAllPolled(const AreaNodeTable& table) {
  for (int a = 0; a < kAreaCount; ++a) {
    for (int n = kFirstNode; n <= kLastNode; ++n) area[a][n] = table.area[a].PollNode[n] ? 1 : 0;
  }
}

void NodeSelectionMap::DeselectAll() {
  for (auto& record : area) {
    std::memset(record + kFirstNode, 0, kLastNode - kFirstNode + 1);
    record[kHasSelection] = 0;
  }
}

bool NodeSelectionMap::Load(const wxString& path, wxString& error) {
  std::memset(area, 0, sizeof area);
  const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(kFileSize)) {
    if (::pread(fd, area, kFileSize, 0) != static_cast<ssize_t>(kFileSize)) {
      error = path + ": " + SystemErrorText(errno);
      std::memset(area, 0, sizeof area);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool NodeSelectionMap::Save(const wxString& path, wxString& error) const {
  const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  const bool written = ::pwrite(fd, area, kFileSize, 0) == static_cast<ssize_t>(kFileSize);
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    error = path + ": " + SystemErrorText(written ? errno : writeError);
    return false;
  }
  return true;
}

}  // namespace vigil
