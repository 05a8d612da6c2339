#include "shell/backup/backup_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace vigil {

namespace {

// A temporary file that is removed unless it was renamed over its destination.
struct StagedCopy {
  std::string temporary;
  std::string destination;
  bool renamed = false;
};

class StagedCopies {
 public:
  StagedCopies() = default;
  StagedCopies(const StagedCopies&) = delete;
  StagedCopies& operator=(const StagedCopies&) = delete;
  ~StagedCopies() {
    for (const StagedCopy& copy : m_copies)
      if (!copy.renamed) ::unlink(copy.temporary.c_str());
  }
  std::vector<StagedCopy>& Copies() { return m_copies; }

 private:
  std::vector<StagedCopy> m_copies;
};

constexpr mode_t kSecretCopyMode = 0600;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAll(int fd, const char* data, size_t size, int* error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads up to `size` bytes, fewer only at the end of the file: the bytes read, or -1.
ssize_t ReadBlock(int fd, char* data, size_t size, int* error) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Copies the open source into a new temporary file beside `destination` with the
// permission bits `mode`, block by block, `afterBlock` told of each; the temporary's
// name goes into `temporary` as soon as it exists, so that the caller removes it
// whatever happens next.
bool StageCopy(int source, const std::string& destination, mode_t mode, std::string& temporary,
               const CopyBlockWritten& afterBlock, int* error) {
  std::string pattern = destination + ".tmpXXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  temporary = pattern;
  bool ok = ::fchmod(fd, mode) == 0;
  if (!ok) *error = errno;
  char buffer[kFileCopyBlock];
  while (ok) {
    const ssize_t n = ReadBlock(source, buffer, sizeof buffer, error);
    if (n < 0) {
      ok = false;
    } else if (n == 0) {
      break;
    } else {
      ok = WriteAll(fd, buffer, static_cast<size_t>(n), error);
      if (ok && afterBlock) afterBlock(static_cast<size_t>(n));
    }
  }
  if (ok && ::fsync(fd) != 0) {
    *error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    *error = errno;
    ok = false;
  }
  return ok;
}

FileSetCopyResult Failure(FileSetCopyResult result, const std::string& path, int error) {
  result.ok = false;
  result.failedPath = wxString::FromUTF8(path);
  result.error = error;
  return result;
}

}  // namespace

FileSetCopyResult CopyFileSet(const std::vector<FileCopyPair>& pairs,
                              const std::function<void(const wxString&)>& beforeFile) {
  return CopyFileSetPaced(pairs, beforeFile, [](size_t) { std::this_thread::sleep_for(kFileCopyPause); });
}

FileSetCopyResult CopyFileSetPaced(const std::vector<FileCopyPair>& pairs,
                                   const std::function<void(const wxString&)>& beforeFile,
                                   const CopyBlockWritten& afterBlock) {
  FileSetCopyResult result;
  StagedCopies staged;
  for (const FileCopyPair& pair : pairs) {
    const std::string source(pair.source.utf8_str());
    struct stat sourceStat {};
    if (::stat(source.c_str(), &sourceStat) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return Failure(result, source, errno);
      result.missingSources.push_back(pair.source);
      continue;
    }
    // Only regular files are copied (opening a pipe for reading would wait for a writer).
    if (!S_ISREG(sourceStat.st_mode))
      return Failure(result, source, S_ISDIR(sourceStat.st_mode) ? EISDIR : EINVAL);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Failure(result, source, errno);
    const std::string destination(pair.destination.utf8_str());
    mode_t mode = sourceStat.st_mode & 07777;
    struct stat destinationStat {};
    struct stat linkedStat {};
    if (::lstat(destination.c_str(), &destinationStat) == 0) {
      // A link at the name: the source itself behind it is left alone; any other link
      // is replaced by the copy (the rename below takes the name, not its target).
      const bool link = S_ISLNK(destinationStat.st_mode);
      if ((link ? ::stat(destination.c_str(), &linkedStat) == 0 : true) &&
          SameFile(sourceStat, link ? linkedStat : destinationStat)) {
        ::close(in);
        result.sameFiles.push_back(pair.destination);
        continue;
      }
      if (!link) {
        if (!S_ISREG(destinationStat.st_mode) || (destinationStat.st_mode & 0222) == 0) {
          ::close(in);
          const mode_t type = destinationStat.st_mode;
          return Failure(result, destination,
                         S_ISREG(type) ? EACCES : S_ISDIR(type) ? EISDIR : EINVAL);
        }
        mode = destinationStat.st_mode & 07777;
      }
    }
    if (pair.secret) mode = kSecretCopyMode;
    staged.Copies().push_back({std::string(), destination});
    int error = 0;
    bool ok = false;
    try {
      if (beforeFile) beforeFile(wxString::FromUTF8(destination));
      ok = StageCopy(in, destination, mode, staged.Copies().back().temporary, afterBlock, &error);
    } catch (...) {
      ::close(in);
      throw;
    }
    ::close(in);
    if (!ok) return Failure(result, destination, error);
  }
  // Every copy is complete: put them in place.
  for (StagedCopy& copy : staged.Copies()) {
    if (std::rename(copy.temporary.c_str(), copy.destination.c_str()) != 0)
      return Failure(result, copy.destination, errno);
    copy.renamed = true;
    ++result.copied;
  }
  return result;
}

}  // namespace vigil
