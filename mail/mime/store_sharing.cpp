// Sharing of store files through open-file-description byte-range locks.
#include "mail/mime/store_sharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace vigil::mime {
namespace {

// The marker bytes lie far past any store's end; locks there guard no data.
constexpr off_t kReaderByte = static_cast<off_t>(1) << 62;
constexpr off_t kWriterByte = kReaderByte + 1;
// Opens that find the path moved to another file while they took their share try
// again; a store rewritten this many times during one open is refused as busy.
constexpr int kOpenTries = 8;

off_t ByteOf(unsigned bit) { return bit == kShareRead ? kReaderByte : kWriterByte; }

bool Lock(int fd, unsigned bit, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = ByteOf(bit);
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// 0 when no handle but `fd`'s holds the marker byte, EBUSY when one does, or the
// test's own errno.
int OtherHolder(int fd, unsigned bit) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = ByteOf(bit);
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return errno;
  return lock.l_type == F_UNLCK ? 0 : EBUSY;
}

}  // namespace

bool TakeStoreShare(int fd, unsigned share, unsigned held) {
  int error = 0;
  for (const unsigned bit : {kShareRead, kShareWrite}) {
    if (!error && (share & bit) && !(held & bit) && !Lock(fd, bit, F_RDLCK)) error = errno;
  }
  // Readers exclude writers and writers readers; a handle alone excludes both.
  const unsigned excluded = share == kShareAlone ? kShareAlone : kShareAlone & ~share;
  for (const unsigned bit : {kShareRead, kShareWrite}) {
    if (!error && (excluded & bit)) error = OtherHolder(fd, bit);
  }
  if (!error) return true;
  KeepStoreShare(fd, held);
  errno = error;
  return false;
}

void KeepStoreShare(int fd, unsigned share) {
  for (const unsigned bit : {kShareRead, kShareWrite})
    if (!(share & bit)) Lock(fd, bit, F_UNLCK);
}

int OpenSharedFile(const std::string& path, int flags, unsigned share) {
  for (int tries = 0; tries < kOpenTries; ++tries) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (!TakeStoreShare(fd, share, 0)) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    ::close(fd);  // the path was given another file meanwhile: open that one
  }
  errno = EBUSY;
  return -1;
}

int ReplaceSharedFile(const std::string& temp, const std::string& path, int heldFd, unsigned held) {
  // The file at the path is held alone while it is replaced, so that no open takes
  // it in between and then works on a file no longer in the store's place.
  int targetFd = heldFd;
  struct stat existing {};
  const bool existed = heldFd >= 0 || ::stat(path.c_str(), &existing) == 0;
  if (heldFd >= 0) {
    if (!TakeStoreShare(heldFd, kShareAlone, held)) return -1;
  } else {
    targetFd = OpenSharedFile(path, O_RDONLY | O_CREAT, kShareAlone);
    if (targetFd < 0) return -1;
  }
  // Gives up the hold; `failed`: a file made here only to be held goes again.
  auto release = [&](bool failed) {
    const int error = errno;
    if (heldFd >= 0) {
      KeepStoreShare(heldFd, held);
    } else {
      if (failed && !existed) ::unlink(path.c_str());
      ::close(targetFd);
    }
    errno = error;
  };
  const int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    release(true);
    return -1;
  }
  if (!TakeStoreShare(fd, kShareAlone, 0) || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    release(true);
    return -1;
  }
  release(false);
  return fd;
}

}  // namespace vigil::mime
