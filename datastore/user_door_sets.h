#pragma once
// The door-group sets of a range of users, read at once for work over many users
// (downloads, exports, reports) instead of one read per user: in SQL mode one query of
// Tbl_DoorGroupSet fetched in blocks, in file mode the door-map file opened once. Each
// set is the one GetUserDoorGroupSet gives for its user (zone bytes of 64 and more read
// as 0); that call's per-thread cache is neither read nor changed.
//
//   UserDoorSets sets;
//   if (!sets.Read(store, conn, first, last)) ...sets.ErrorText()...
//   const UserDoorGroupSet& set = sets.Of(address);
//
// In SQL mode the read runs one query on `conn`: no result of `conn` may be open then.
#include "datastore/records/record_door_group.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <map>

namespace vigil {

class CClientRecordStore;
class ZOdbcConnection;

// The addresses from the first to the last user of door group 255 of those added: the
// span whose sets a walk over some users reads (none when no such user was added, which
// Read takes as an empty range).
struct OwnSetSpan {
  int first = -1;
  int last = -1;
  void Add(int address, const UserRecord& rec) {
    if (rec.doorGroup != 0xFF) return;
    if (first < 0) first = address;
    last = address;
  }
};

class UserDoorSets {
 public:
  static constexpr int kBlockRows = 500;
  static constexpr int kAllAreas = -1;

  // Reads the sets of the users `first` to `last` (cut to the addresses that can have
  // one), in place of those read before. With an `area` (0 to 15) only that area's
  // doors and zones are read, the other areas reading as none: a download to one
  // controller needs no more, and takes a sixteenth of the bytes. False when they could
  // not be read: ErrorText says why (nothing is shown), and no user holds a set.
  bool Read(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last, int area = kAllAreas);
  // The set of `user` as read: all zero for a user without one.
  const UserDoorGroupSet& Of(int user) const;
  const wxString& ErrorText() const { return m_error; }

 private:
  bool ReadTable(ZOdbcConnection& conn, int first, int last, int area);
  bool ReadDoorMap(CClientRecordStore& store, int first, int last, int area);
  bool Fail(const wxString& error);

  std::map<int, UserDoorGroupSet> m_sets;
  wxString m_error;
};

}  // namespace vigil
