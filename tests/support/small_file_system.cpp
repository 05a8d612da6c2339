/*
 * Mounts a small tmpfs on a new folder and fills it through one filler file, whose removal makes
 * room again.
 */
#include "small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vigil::test {

SmallFileSystem::SmallFileSystem(const std::string& folder) : m_folder(folder) {
  std::filesystem::create_directory(folder);
  m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
  m_mountError = m_mounted ? 0 : errno;
}

SmallFileSystem::~SmallFileSystem() {
  // The lazy unmount works even while a file there is still open.
  if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool SmallFileSystem::Fill() {
  const int fd = ::open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  ssize_t n = 0;
  // A short write near the end is no failure; the loop goes on until a write is refused.
  while ((n = ::write(fd, block.data(), block.size())) > 0) {
  }
  // Saved first, since close may change errno.
  const int error = errno;
  ::close(fd);
  return n < 0 && error == ENOSPC;
}

void SmallFileSystem::Empty() { std::filesystem::remove(m_folder + "/filler"); }

}  // namespace vigil::test
