/*
 * Keeps a day's three totals in a small text file by reading, adding and writing back through one
 * descriptor. CountDailyEvent runs the steps in order and stops at the first failure, before
 * anything is written if the old content cannot be parsed.
 */
#include "app/live_actions/daily_counters.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vigil {

namespace {

// Ample for the text written here: 17 characters, 34 bytes.
constexpr size_t kMaxReadBytes = 100;
constexpr int kGuestAddressLimit = 200;

// Closes the descriptor when the count is done.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads errno, so it must be called right after the failing system call.
wxString SystemError(const char* what, const wxString& path) {
  return wxString::Format("%s \"%s\": %s", what, path, std::strerror(errno));
}

// The three numbers of the file's UTF-16 text; false when it holds fewer.
bool ParseCounters(const std::string& bytes, std::array<int, 3>& counters) {
  std::string text;
  // Takes byte pairs, low byte first, so 0x31 0x00 is '1'. A zero unit ends the text, an odd last
  // byte is ignored, and a unit above 0x7F, such as a byte-order mark, refuses the file.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (unit == 0) break;
    if (unit > 0x7F) return false;
    text += static_cast<char>(unit);
  }
  return std::sscanf(text.c_str(), "%d %d %d", &counters[0], &counters[1], &counters[2]) == 3;
}

}  // namespace

wxString DailyCountersFileName(int year, int month, int day) {
  return wxString::Format("%04d%02d%02dcnt.txt", year, month, day);
}

bool CountDailyEvent(const wxString& path, int userAddress, wxString& error) {
  // Opened without truncation, since the old totals are still needed.
  FileDescriptor file(::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (file.Get() < 0) {
    error = SystemError("The daily counters file could not be opened", path);
    return false;
  }
  std::string bytes(kMaxReadBytes, '\0');
  const ssize_t got = ::pread(file.Get(), bytes.data(), bytes.size(), 0);
  if (got < 0) {
    error = SystemError("The daily counters file could not be read", path);
    return false;
  }
  bytes.resize(static_cast<size_t>(got));
  std::array<int, 3> counters{};
  // An empty or newly created file starts from three zeros.
  if (!bytes.empty() && !ParseCounters(bytes, counters)) {
    error = wxString::Format(
        "The daily counters file \"%s\" does not hold three numbers; the event was not counted.",
        path);
    return false;
  }
  ++counters[0];
  // With "00007 00004 00003", address 150 gives "00008 00005 00003", and address 200 gives "00008
  // 00004 00004".
  ++counters[userAddress < kGuestAddressLimit ? 1 : 2];
  const std::string text = wxString::Format("%05d %05d %05d", counters[0], counters[1], counters[2])
                               .ToStdString();
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  // A short write counts as a failure too.
  if (::pwrite(file.Get(), wide.data(), wide.size(), 0) != static_cast<ssize_t>(wide.size())) {
    error = SystemError("The daily counters file could not be written", path);
    return false;
  }
  return true;
}

}  // namespace vigil
