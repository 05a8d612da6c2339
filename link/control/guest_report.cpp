/*
 * Formats guest visits as fixed-column text and puts them on disk in two ways. The report grows by
 * one line through a descriptor that AppendGuestReport() opens, WriteAll() fills and Finish()
 * closes; the list is built whole in memory and then replaces its file. GuestTimeInside() computes
 * the hours and minutes that both line builders take.
 */
#include "link/control/guest_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

namespace vigil {

namespace {

wxString DateText(const wxDateTime& t) {
  if (!t.IsValid()) return "-1/-1/-1 -1:-1:-1";
  return wxString::Format("%02d/%02d/%02d %02d:%02d:%02d", t.GetYear() % 100, int(t.GetMonth()) + 1,
                          t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may take only part of the bytes, so the loop goes on from what was taken; a call
    // interrupted by a signal is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Line(const wxString& text) { return std::string(text.utf8_str()) + "\r\n"; }

bool Finish(int fd, bool written, const wxString& path, wxString& error) {
  // errno is saved before close(), which can overwrite it. A write that returned 0 may leave errno
  // at 0, and EIO then stands in. A failed close counts as a failure too, as it can report a late
  // write error.
  const int err = errno;
  const bool closed = ::close(fd) == 0;
  if (written && closed) return true;
  error = path + ": " + SystemErrorText(!written ? (err ? err : EIO) : errno);
  return false;
}

}  // namespace

TimeInside GuestTimeInside(double entryDate, double nowDate) {
  const double span = nowDate - entryDate;
  const double halfSecond = 0.5 / 86400.0;
  // The half second keeps a span that subtracting doubles left just under a whole minute from
  // losing that minute: 89.9999 becomes 90. The cast cuts toward zero, so a span of -90 minutes
  // gives -1 hour and -30 minutes.
  const auto total =
      static_cast<long long>((span + (span < 0 ? -halfSecond : halfSecond)) * 1440.0);
  TimeInside inside;
  inside.hours = static_cast<int>(total / 60);
  inside.minutes = static_cast<int>(total - 60LL * inside.hours);
  return inside;
}

wxString GuestReportLine(int slot, const wxString& name, const wxDateTime& entry,
                         const wxDateTime& exit, const TimeInside& inside) {
  return wxString::Format("%05d  %-20s %s  %s  %02d:%02d", slot, name, DateText(entry),
                          DateText(exit), inside.hours, inside.minutes);
}

wxString GuestListLine(int slot, const wxString& name, const wxDateTime& entry,
                       const TimeInside& inside) {
  return wxString::Format("%05d  %-20s %s  %02d:%02d", slot, name, DateText(entry), inside.hours,
                          inside.minutes);
}

bool AppendGuestReport(const wxString& path, const wxString& line, wxString& error) {
  const int fd = ::open(path.utf8_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  bool written = ::fstat(fd, &st) == 0;
  // The header shares one buffer with the first line. When fstat() failed, st_size is still 0 from
  // the initialiser, but `written` is false and nothing is written.
  std::string bytes = st.st_size == 0 ? Line(kGuestReportHeader) : std::string();
  bytes += Line(line);
  written = written && WriteAll(fd, bytes);
  return Finish(fd, written, path, error);
}

bool WriteGuestList(const wxString& path, const std::vector<wxString>& lines, wxString& error) {
  std::string bytes = Line(kGuestListHeader);
  for (const wxString& line : lines) bytes += Line(line);
  // Written under a temporary name: a failed write leaves the list that was there.
  if (const int failed = ReplaceFileContent(path, bytes.data(), bytes.size())) {
    error = path + ": " + SystemErrorText(failed);
    return false;
  }
  return true;
}

}  // namespace vigil
