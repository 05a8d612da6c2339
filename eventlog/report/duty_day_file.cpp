/*
 * Brings a day's attendance file into its current form and computes its records.
 * ProcessDutyDayFile first creates or converts the file if needed, then opens it, pads it to the
 * user count and runs the caller's compute function block by block. Creation and conversion go
 * through a side file and a rename, while padding and computed records are written straight into
 * the existing file. The low-level helpers return an errno value, 0 for success, which their
 * callers turn into a message with the path.
 */
#include "eventlog/report/duty_day_file.h"

#include "datastore/records/record_user.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kRecordBytes = sizeof(DutyDayRecord);
// Bounds the memory of a pass: 1024 records of 48 bytes are 49152 bytes, held twice for the
// comparison.
constexpr int kRecordsPerBlock = 1024;

wxString FileError(const wxString& what, const wxString& path, int error) {
  return wxString::Format("%s %s: %s", what, path, wxString(std::strerror(error)));
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // A copy would close the same descriptor twice, and by then the number might belong to another
  // file.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now; the errno of a failed close, else 0.
  int Close() {
    const int result = ::close(m_fd);
    // Cleared even when close fails, so that the destructor does not close the number again.
    m_fd = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int m_fd;
};

// Writes every byte at `offset`; the errno of a failure, else 0.
int WriteAll(int fd, const void* data, size_t size, off_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // pwrite may take fewer bytes than asked: if 100 of 144 are written, the next round writes 44 at
  // offset + 100. An interrupted call is repeated from the same place.
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return 0;
}

// Reads exactly `size` bytes at `offset`; the errno of a failure, EIO for a short read.
int ReadAll(int fd, void* data, size_t size, off_t offset) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd, bytes, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Zero means the end of the file; without this test the loop would never end on a short file.
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return 0;
}

constexpr mode_t kNewFileMode = 0644;

// Writes `records` to a side file with the permissions `mode` and moves it over `path`
// once it is complete.
bool ReplaceWithRecords(const wxString& path, const std::vector<DutyDayRecord>& records,
                        mode_t mode, wxString& error) {
  const wxString temp = path + ".new";
  FileDescriptor fd(::open(temp.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (fd.Get() < 0) {
    error = FileError("Cannot create", temp, errno);
    return false;
  }
  // The process umask can remove bits from the mode given to open, so fchmod sets the exact
  // permissions.
  int failure = ::fchmod(fd.Get(), mode) == 0 ? 0 : errno;
  if (failure == 0) failure = WriteAll(fd.Get(), records.data(), records.size() * kRecordBytes, 0);
  // The contents go to disk before the rename, so that a crash does not leave the final name on an
  // incomplete file.
  if (failure == 0 && ::fsync(fd.Get()) != 0) failure = errno;
  if (failure == 0) failure = fd.Close();
  // The side file is in the same folder, so the rename swaps the files in one step: whoever opens
  // `path` gets either the old contents or the new.
  if (failure == 0 && ::rename(temp.fn_str(), path.fn_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temp.fn_str());
    error = FileError("Cannot write", path, failure);
    return false;
  }
  return true;
}

}  // namespace

int DutyDayRecordCount(int maxUsers) {
  // A negative count becomes 0, which lets the callers cast the result to size_t.
  return std::clamp(maxUsers, 0, kUserFileRecords);
}

bool ConvertDutyDayFile(const wxString& path, int userCount, wxString& error) {
  userCount = DutyDayRecordCount(userCount);
  FileDescriptor fd(::open(path.fn_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
    error = FileError("Cannot open", path, errno);
    return false;
  }
  std::vector<uint8_t> old(kOldDutyDayFileBytes);
  // Asks for all 140000 bytes, so a file that has become shorter fails here with EIO before
  // anything is written.
  if (const int failure = ReadAll(fd.Get(), old.data(), old.size(), 0)) {
    error = FileError("Cannot read", path, failure);
    return false;
  }
  // The older form holds 5000 users; users beyond them start as new records.
  std::vector<DutyDayRecord> records(static_cast<size_t>(userCount), NewDutyDayRecord());
  // With 8000 users, 5000 records are converted and 3000 stay new; with 3000 users, only the first
  // 3000 old records are carried over.
  const int converted = std::min(userCount, kOldDutyDayRecords);
  for (int user = 0; user < converted; ++user) {
    uint8_t oldRecord[kOldDutyDayRecordBytes];
    // The converter takes an array of exactly 28 bytes, so each record is copied out of the buffer
    // first.
    std::memcpy(oldRecord, old.data() + size_t(user) * kOldDutyDayRecordBytes, sizeof oldRecord);
    records[static_cast<size_t>(user)] = ConvertOldDutyDayRecord(oldRecord);
  }
  // The converted file keeps the permissions of the old one, so the server can still
  // write its punches into it.
  return ReplaceWithRecords(path, records, info.st_mode & 07777, error);
}

bool ProcessDutyDayFile(const wxString& path, int userCount, bool recomputeAll,
                        const DutyDayComputer& compute, wxString& error) {
  userCount = DutyDayRecordCount(userCount);
  struct stat info;
  if (::stat(path.fn_str(), &info) != 0) {
    // Only a missing file may be created. Any other failure, such as denied access, must not end
    // in blank records replacing an existing file.
    if (errno != ENOENT) {
      error = FileError("Cannot open", path, errno);
      return false;
    }
    const std::vector<DutyDayRecord> records(static_cast<size_t>(userCount), NewDutyDayRecord());
    if (!ReplaceWithRecords(path, records, kNewFileMode, error)) return false;
  } else if (static_cast<uint64_t>(info.st_size) == kOldDutyDayFileBytes) {
    // The size alone identifies the older form: 140000 divided by 48 leaves 32, so a file of whole
    // current records cannot have this length.
    if (!ConvertDutyDayFile(path, userCount, error)) return false;
  }

  // Opened only now because creation or conversion puts a new file under this path. For the same
  // reason `info` is filled again, as the earlier size may be stale.
  FileDescriptor fd(::open(path.fn_str(), O_RDWR | O_CLOEXEC));
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
    error = FileError("Cannot open", path, errno);
    return false;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  // Must precede the padding: in a file of 100 bytes, two records end at 96, and padding from
  // there would overwrite the last 4 bytes.
  if (size % kRecordBytes != 0) {
    error = wxString::Format("%s: %llu bytes is not a whole number of attendance records", path,
                             static_cast<unsigned long long>(size));
    return false;
  }
  // Users beyond the file's end get new records.
  const int present = static_cast<int>(std::min<uint64_t>(size / kRecordBytes, uint64_t(userCount)));
  // A file of 4800 bytes holds 100 records; with 150 users, 50 new ones are written from offset
  // 4800. A file with more records than users is not shortened, and the surplus is not computed.
  if (present < userCount) {
    const std::vector<DutyDayRecord> added(static_cast<size_t>(userCount - present),
                                           NewDutyDayRecord());
    if (const int failure = WriteAll(fd.Get(), added.data(), added.size() * kRecordBytes,
                                     static_cast<off_t>(present * kRecordBytes))) {
      // Padding that broke off midway could leave a length that the whole-record check refuses on
      // the next call, so the old length is put back.
      if (::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0)
        error = FileError("Cannot restore the length of", path, errno) + "\n";
      error += FileError("Cannot write", path, failure);
      return false;
    }
  }

  // Records are read and written in blocks; only runs of records whose bytes changed
  // are written back, so a punch the server writes meanwhile into another record stays.
  std::vector<DutyDayRecord> block(kRecordsPerBlock), before(kRecordsPerBlock);
  for (int first = 0; first < userCount; first += kRecordsPerBlock) {
    const int count = std::min(kRecordsPerBlock, userCount - first);
    const off_t blockOffset = static_cast<off_t>(size_t(first) * kRecordBytes);
    if (const int failure = ReadAll(fd.Get(), block.data(), size_t(count) * kRecordBytes, blockOffset)) {
      error = FileError("Cannot read", path, failure);
      return false;
    }
    std::copy_n(block.begin(), count, before.begin());
    std::vector<bool> changed(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
      DutyDayRecord& rec = block[static_cast<size_t>(i)];
      // Skipping these records protects the operator's edits. With recomputeAll edited records are
      // passed on too, and sparing them is up to `compute`.
      if (!recomputeAll && (rec.flags & (kDutyComputed | kDutyEdited))) continue;
      // The user address counts across blocks: in the second block, i = 3 is user 1027.
      compute(first + i, rec);
      // A record left without either flag is not written back, even if its bytes differ. Comparing
      // raw bytes is exact because the packed struct has no padding.
      changed[static_cast<size_t>(i)] =
          (rec.flags & (kDutyComputed | kDutyEdited)) &&
          std::memcmp(&rec, &before[static_cast<size_t>(i)], kRecordBytes) != 0;
    }
    // With the marks 0 1 1 0 1 this makes two writes, one for records 1 and 2 and one for record
    // 4.
    for (int i = 0; i < count;) {
      if (!changed[static_cast<size_t>(i)]) {
        ++i;
        continue;
      }
      int end = i;
      while (end < count && changed[static_cast<size_t>(end)]) ++end;
      // After a failure the earlier runs stay in the file. Without recomputeAll the next call
      // skips them, since their records carry a flag.
      if (const int failure = WriteAll(fd.Get(), &block[static_cast<size_t>(i)],
                                       size_t(end - i) * kRecordBytes,
                                       blockOffset + static_cast<off_t>(size_t(i) * kRecordBytes))) {
        error = FileError("Cannot write", path, failure);
        return false;
      }
      i = end;
    }
  }
  // Closed explicitly because the destructor ignores the result of close.
  if (const int failure = fd.Close()) {
    error = FileError("Cannot write", path, failure);
    return false;
  }
  return true;
}

}  // namespace vigil
