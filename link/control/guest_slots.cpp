#include "link/control/guest_slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/control/ole_date.h"
#include "platform/system_error.h"
#include "platform/whole_io.h"

namespace vigil {

namespace {

void SetEntry(GuestSlotRecord& record, const wxDateTime& now) {
  double date = 0;
  record.entryStatus = OleDateFromTime(now, date) ? 0 : 1;
  record.entryTime = record.entryStatus == 0 ? date : 0;
}

}  // namespace

GuestSlots::GuestSlots() = default;
GuestSlots::~GuestSlots() { Close(); }

void GuestSlots::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool GuestSlots::Open(const wxString& path, const wxDateTime& now, wxString& error) {
  Close();
  m_path = path;
  m_fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && st.st_size == static_cast<off_t>(kGuestFileSize) &&
      ReadWholeAt(m_fd, m_records, sizeof m_records, 0)) {
    return true;
  }
  // A file of another size is reset, and cut to its size so that the next opening
  // finds the state written now.
  std::memset(m_records, 0, sizeof m_records);
  for (int slot = 0; slot < kGuestSlots; ++slot) SetEntry(m_records[slot], now);
  if (!WriteWholeAt(m_fd, m_records, sizeof m_records, 0) ||
      ::ftruncate(m_fd, static_cast<off_t>(kGuestFileSize)) != 0) {
    error = path + ": " + SystemErrorText(errno ? errno : EIO);
    return false;
  }
  return true;
}

bool GuestSlots::WriteRecord(int slot, wxString& error) {
  if (m_fd < 0 || !WriteWholeAt(m_fd, &m_records[slot], sizeof m_records[slot],
                           static_cast<off_t>(slot * sizeof(GuestSlotRecord)))) {
    error = m_path + ": " + SystemErrorText(m_fd < 0 ? EBADF : (errno ? errno : EIO));
    return false;
  }
  return true;
}

bool GuestSlots::Enter(int slot, const wxDateTime& now, wxString& error) {
  if (slot < 0 || slot >= kGuestSlots) return true;
  SetEntry(m_records[slot], now);
  m_records[slot].inside = 1;
  return WriteRecord(slot, error);
}

bool GuestSlots::Exit(int slot, wxString& error) {
  if (slot < 0 || slot >= kGuestSlots) return true;
  m_records[slot].inside = 0;
  return WriteRecord(slot, error);
}

bool GuestSlots::Inside(int slot) const {
  return slot >= 0 && slot < kGuestSlots && m_records[slot].inside == 1;
}

wxDateTime GuestSlots::EntryTime(int slot) const {
  if (slot < 0 || slot >= kGuestSlots || m_records[slot].entryStatus != 0) return wxDateTime();
  return TimeFromOleDate(m_records[slot].entryTime);
}

}  // namespace vigil
