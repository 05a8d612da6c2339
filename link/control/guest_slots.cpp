/*
 * Keeps the guest records in memory and mirrors each entry and exit to its own place in the file.
 * Open() must succeed first: it brings the file to the right size if needed, loads it and holds
 * the descriptor that WriteRecord() uses until Close(). Inside() and EntryTime() answer from
 * memory alone.
 */
#include "link/control/guest_slots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "link/control/ole_date.h"
#include "platform/system_error.h"
#include "platform/whole_io.h"

namespace vigil {

namespace {

// A time that cannot be converted is stored as status 1 with time 0, which EntryTime() gives back
// as an invalid time.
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
  const int64_t length = FileLength(path);
  if (length != static_cast<int64_t>(kGuestFileSize)) {
    // A new file, or one of another size (kept aside and named first), starts with every
    // slot empty and is written at its size, which the next opening reads.
    std::memset(m_records, 0, sizeof m_records);
    // Record 200 lies past this loop and stays all zero.
    for (int slot = 0; slot < kGuestSlots; ++slot) SetEntry(m_records[slot], now);
    int err = 0;
    if (!KeepAsideAndReset(path, length, m_records, sizeof m_records, "every guest slot starts again empty", err)) {
      error = path + ": " + SystemErrorText(err);
      return false;
    }
  }
  GuestSlotRecord records[kGuestSlots];
  m_fd = ::open(path.utf8_str(), O_RDWR | O_CLOEXEC);
  if (m_fd < 0 || !ReadWholeAt(m_fd, records, sizeof records, 0)) {
    // A file that cannot be read is not reset: it stays as it is, and so do the slots.
    error = path + ": " + SystemErrorText(errno ? errno : EIO);
    // The error text is built first, since closing can change errno. With m_fd back at -1, later
    // record writes fail with EBADF.
    Close();
    return false;
  }
  std::memcpy(m_records, records, sizeof records);
  return true;
}

bool GuestSlots::WriteRecord(int slot, wxString& error) {
  // A record sits at its index times 24, so slot 5 is written at byte 120 and its neighbours are
  // untouched.
  if (m_fd < 0 || !WriteWholeAt(m_fd, &m_records[slot], sizeof m_records[slot],
                           static_cast<off_t>(slot * sizeof(GuestSlotRecord)))) {
    error = m_path + ": " + SystemErrorText(m_fd < 0 ? EBADF : (errno ? errno : EIO));
    return false;
  }
  return true;
}

bool GuestSlots::Enter(int slot, const wxDateTime& now, wxString& error) {
  if (slot < 0 || slot >= kGuestSlots) return true;
  // Memory changes before the file, so Inside() reports the guest as in even when the write fails
  // and false is returned.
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
