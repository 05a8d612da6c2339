#pragma once
// Operator events that could not be written to "Eventlog" because the database could
// not be reached: kept in a file of 100-byte records, oldest first, until they are
// written. The file outlives the program, so an event kept at the close (the logout) is
// written by the next start.
#include "datastore/records/event_record.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace vigil {

// The queue file's name in the data folder.
inline constexpr char kPendingOperatorEventsFile[] = "OperatorEvents.pending";

class PendingOperatorEvents {
 public:
  // The queue file; the records already in it are counted.
  void SetPath(const wxString& path);
  const wxString& Path() const { return m_path; }
  size_t Count() const { return m_count; }

  // Appends one record. False, with errno in `*error`, when it could not be kept.
  bool Keep(const EventRecord& record, int* error);

  // Hands the kept records, oldest first, to `write` until it fails; the file then
  // holds only the records not yet written (it is removed when none is left). Returns
  // the number written. A file that cannot be read or rewritten stops the writing with
  // errno in `*error` (0 otherwise); after a failed rewrite the record written last is
  // still in the file, and the caller must report that.
  size_t WriteOut(const std::function<bool(const EventRecord&)>& write, int* error);

 private:
  bool ReadAll(std::vector<EventRecord>& records, int* error) const;
  // Replaces the file by `records` from `first` on (removes it when there are none).
  bool Rewrite(const std::vector<EventRecord>& records, size_t first, int* error);

  wxString m_path;
  size_t m_count = 0;
};

}  // namespace vigil
