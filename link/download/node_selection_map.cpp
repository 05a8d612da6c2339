#include "link/download/node_selection_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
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
  // A missing file is made empty, as a first opening leaves it, and an empty one selects
  // no node. One of another length is kept aside and named, then written at its length
  // selecting no node, so that the selections saved later are read again.
  const int64_t length = FileLength(path);
  int err = 0;
  RecordFile file;
  if (length < 0) {
    if (!file.Open(path, RecordFile::kReadWriteCreate) || !file.Close()) err = file.Error();
  } else if (length == static_cast<int64_t>(kFileSize)) {
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, area, kFileSize)) err = file.Error();
  } else if (length > 0) {
    KeepAsideAndReset(path, length, area, kFileSize, "no controller is selected", err);
  }
  if (err != 0) {
    error = path + ": " + SystemErrorText(err);
    std::memset(area, 0, sizeof area);
    return false;
  }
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
