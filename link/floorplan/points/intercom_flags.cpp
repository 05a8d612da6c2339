/*
 * Clears one alarm bit in a point's flag file as a read-modify-write under an exclusive lock. The
 * new word is handed to the caller only after all four bytes have been written.
 */
#include "link/floorplan/points/intercom_flags.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vigil {

namespace {

constexpr int kFirstAlarmBit = 10;
constexpr int kLastSubKind = 21;

wxString Failure(const wxString& path) {
  return path + ": " + wxString::FromUTF8(std::strerror(errno));
}

}  // namespace

wxString IntercomFlagPath(const wxString& folder, int node, uint32_t point) {
  return folder + wxString::Format("%02dS%07u.kca", node, point);
}

bool AcknowledgeIntercomAlarm(const wxString& path, int subKind, uint32_t& flags, wxString& error) {
  if (subKind < 0 || subKind > kLastSubKind) {
    error = wxString::Format("%s: no alarm of sub-kind %d", path, subKind);
    return false;
  }
  const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Failure(path);
    return false;
  }
  // Waits while another holder has the lock. If locking fails, the read is skipped and so is the
  // write.
  bool done = ::flock(fd, LOCK_EX) == 0;
  uint8_t bytes[4] = {};
  const ssize_t got = done ? ::pread(fd, bytes, sizeof bytes, 0) : -1;
  done = got >= 0;
  if (done) {
    uint32_t word = got == 4 ? static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                     static_cast<uint32_t>(bytes[3]) << 24)
                             : 0;
    // Sub-kind 3 clears bit 13 (0x2000); the highest, 21, reaches bit 31, the last one in the
    // word.
    word &= ~(1u << (kFirstAlarmBit + subKind));
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    done = ::pwrite(fd, bytes, sizeof bytes, 0) == 4;
    if (done) flags = word;
  }
  // The text is taken before close, which may change errno and also gives up the lock.
  if (!done) error = Failure(path);
  if (::close(fd) != 0 && done) {
    error = Failure(path);
    return false;
  }
  return done;
}

}  // namespace vigil
