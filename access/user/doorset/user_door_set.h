#pragma once
// A user's own set of doors with a time zone per door, as the door-set window edits it:
// the named doors of the installation (each a list entry), the user's set taken from the
// record store right before each change and stored at once, and a copy buffer that
// carries a whole set from one user to the next.
#include "access/common/access_tool_window.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <vector>

namespace vigil {

struct DoorSetEntry {
  int area = 0;
  int door = 0;
  wxString name;
};

// One list entry as shown: its text and check mark.
struct DoorSetLine {
  wxString text;
  bool checked = false;
};

// "%02d.%03d %s.%-10s Zone(%04d)" with the zone 1 to 63, else "... Zone(Free)".
wxString DoorSetEntryText(const DoorSetEntry& entry, const wxString& areaName, int zone);

// The zone of a door in a set; stored values of 64 and more count as 0 (free).
int DoorSetZone(const UserDoorGroupSet& set, int area, int door);
bool DoorSetHasDoor(const UserDoorGroupSet& set, int area, int door);

class UserDoorSet {
 public:
  // Reads the named doors of every area; the copy buffer starts as the set of `user`.
  UserDoorSet(CClientRecordStore& store, ZOdbcConnection& conn, AreaNamesFn areaNames, int user);

  int User() const { return m_user; }
  void SetUser(int user) { m_user = user; }
  const std::vector<DoorSetEntry>& Entries() const { return m_entries; }
  // The entries of the user's set, in entry order, with the area names as they are now.
  std::vector<DoorSetLine> Lines();
  int ZoneOfEntry(size_t entry);

  // Each of the following stores the set: the store's result (1 stored, 0 failed and
  // reported, -1 no user).
  // Sets or clears the door of each entry from `checks` (doors without a name keep theirs).
  int ApplyChecks(const std::vector<bool>& checks);
  // The zone of one entry (0 free, 1 to 63), with the check marks applied.
  int SetZone(size_t entry, int zone, const std::vector<bool>& checks);
  // Applies the checks, then keeps the whole set in the copy buffer.
  int Copy(const std::vector<bool>& checks);
  // The copy buffer becomes the user's set.
  int Paste();
  // No doors, every zone free, both flag words 0.
  int ClearAll();

 private:
  UserDoorGroupSet* Set();
  void ApplyChecksTo(UserDoorGroupSet& set, const std::vector<bool>& checks) const;

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  AreaNamesFn m_areaNames;
  int m_user;
  std::vector<DoorSetEntry> m_entries;
  UserDoorGroupSet m_copy{};
};

}  // namespace vigil
