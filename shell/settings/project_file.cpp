/*
 * Copies the file locations in the profile section "Files" to and from a fixed-size binary project
 * file. One table of blocks drives both directions, so its order and sizes are the file format
 * itself. Saving fills a zeroed buffer and replaces the file in one step. Loading checks the size
 * and reads the whole content before the first profile write, then derives the settings that the
 * file does not hold.
 */
#include "shell/settings/project_file.h"

#include "datastore/files/record_file.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "platform/whole_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cerrno>
#include <vector>

namespace vigil {

namespace {

// `key` is the profile key and `bytes` the block's size in the file. The size must be even,
// because both directions halve it to count UTF-16 units.
struct ProjectBlock {
  const char* key;
  size_t bytes;
};

// The blocks in file order; the last one is missing from older files.
constexpr ProjectBlock kBlocks[] = {
    {"Server", 260},   {"Path", 260},     {"UserCards", 772}, {"DoorGroup", 772},
    {"TimeZone", 772}, {"Holiday", 772},  {"WrkName", 772},   {"DoorName", 772},
    {"Access", 772},   {"Salary", 772}};

constexpr size_t BlocksSize(size_t count) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += kBlocks[i].bytes;
  return total;
}
// Two blocks of 260 and eight of 772 bytes make 6696; without the last block 5924 remain. A
// changed table stops the build here instead of misreading existing files.
static_assert(BlocksSize(std::size(kBlocks)) == kProjectFileSize);
static_assert(BlocksSize(std::size(kBlocks) - 1) == kOlderProjectFileSize);

ProjectFileStatus Failed(int error, size_t size = 0) { return {false, error, size}; }

}  // namespace

wxString ProjectNameOf(const wxString& file) { return wxFileName(file).GetName(); }

ProjectFileStatus SaveProjectFile(const wxString& file, Profile& profile) {
  // Zeroed at the start, so the rest of each block after its text is padding. Offsets count units,
  // not bytes: a 772-byte block advances by 386.
  std::vector<char16_t> units(kProjectFileSize / sizeof(char16_t), 0);
  size_t offset = 0;
  for (const ProjectBlock& block : kBlocks) {
    StoreU16Field(units.data() + offset, block.bytes / sizeof(char16_t),
                  profile.GetProfileString("Files", block.key));
    offset += block.bytes / sizeof(char16_t);
  }
  // Written under a temporary name: a failed write leaves the project file that was there.
  if (const int error = ReplaceFileContent(file, units.data(), kProjectFileSize)) return Failed(error);
  profile.WriteProfileString("Files", "Project", ProjectNameOf(file));
  return {true, 0, kProjectFileSize};
}

ProjectFileStatus LoadProjectFile(const wxString& file, Profile& profile) {
  const int fd = ::open(file.utf8_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Kept before the close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return Failed(error);
  }
  // A folder or device counts as size 0 and is therefore refused below with EINVAL.
  const size_t size = S_ISREG(info.st_mode) ? size_t(info.st_size) : 0;
  if (size != kProjectFileSize && size != kOlderProjectFileSize) {
    ::close(fd);
    return Failed(EINVAL, size);
  }
  std::vector<char16_t> units(size / sizeof(char16_t), 0);
  const bool read = ReadWholeAt(fd, units.data(), size, 0);
  const int error = read ? 0 : errno;
  ::close(fd);
  if (!read) return Failed(error, size);

  size_t offset = 0;
  for (const ProjectBlock& block : kBlocks) {
    const size_t capacity = block.bytes / sizeof(char16_t);
    // Ends the loop for the older size: its 2962 units are used up after nine blocks, and a tenth
    // would need 3348.
    if (offset + capacity > units.size()) break;
    profile.WriteProfileString("Files", block.key, LoadU16Field(units.data() + offset, capacity));
    offset += capacity;
  }
  // Read back after the loop, so it is the folder just loaded, not the previous installation's.
  const wxString dataFolder = profile.GetProfileString("Files", "Path");
  profile.WriteProfileString("Files", "PopGra", dataFolder + "PopGra/");
  if (size == kOlderProjectFileSize)
    profile.WriteProfileString("Files", "Salary", dataFolder + "Default.sly");
  profile.WriteProfileString("Files", "Project", ProjectNameOf(file));
  return {true, 0, size};
}

}  // namespace vigil
