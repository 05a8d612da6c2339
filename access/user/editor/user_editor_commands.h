#pragma once
// The user editor's commands over many users: the text search, the users related to the
// current one in chosen field groups, the fill of a range of users from the current one
// (card numbers counting up), and the copy of the whole user file under another name.
// Each calls `tick`, when given, once per user as it goes, so that the window that waits
// for it keeps its progress moving.
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace vigil {

// The field groups the range commands copy or compare.
struct UserFieldGroups {
  bool access = false;       // byte 5, byte 128 (and the level when copied)
  bool departments = false;  // first- and second-level departments
  bool validity = false;     // end and begin dates (compared: the card's site)
  bool plate = false;        // car plate (compared: the card's code)
  bool cardPin = false;      // PIN and card number
  bool names = false;        // name, alias, employee number
  bool duty = false;
  bool timeZone = false;
  bool doorGroup = false;
  bool genderId = false;     // byte 120, department high bits, ID number
  bool contact = false;      // e-mail, telephones, postal address
};

// The users from 0 to `count` - 1 that match `text`: the number the text begins with
// equal to the card's code, site or 32-bit number, or the text (any case) in a text field, the first-level
// department name or a date "yyyy/mm/dd". Addresses in order; -1 in `failed` when the
// users could not be read (reported).
std::vector<int> SearchUsers(CClientRecordStore& store, ZOdbcConnection& conn, int count,
                             const DepartmentNames& departments, const wxString& text, bool& failed,
                             const std::function<void()>& tick = {});

// The users of `first` to `last` equal to `current` in every chosen group. The range is
// not cut to the user capacity: addresses at or above it read as the empty (all-zero)
// record and are listed when that matches.
std::vector<int> FindRelatedUsers(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last,
                                  const UserRecord& current, const UserFieldGroups& groups, bool& failed,
                                  const std::function<void()>& tick = {});

// Copies the chosen groups of `current` into `user` (the card number aside), as the fill
// of a range does.
void CopyUserGroups(UserRecord& user, const UserRecord& current, const UserFieldGroups& groups);

// Copies the chosen groups of `current` into the users `first` to `last` (the last cut
// to `userCount` - 1), the first getting `current`'s card number and each next one that
// number + 1 (a card number of 0 stays 0). In file mode the users are read by range
// and written back in batches of thousands; in SQL mode each batch of thousands is one
// transaction that sets the chosen groups' columns and the card in the rows that exist
// (the other columns are left as they are) and writes the blank record with the chosen
// groups for a user without a row. False when users could not be read or stored
// (reported, with where the fill stopped): the batches before keep what they got, the
// failing one and those after stay as they were (in file mode the users of the failing
// batch before the failure keep what they got).
bool FillUserRange(CClientRecordStore& store, ZOdbcConnection& conn, int first, int& last, int userCount,
                   const UserRecord& current, const UserFieldGroups& groups, const std::function<void()>& tick = {});

// Writes the records of addresses 0 to 49,999 into `path` (addresses at or above the
// capacity as zero records), the department tables into `path` + "dep" and + "dep2".
// False with nothing half-written left under those names when one cannot be written
// (reported).
bool SaveUserFileAs(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                    const DepartmentNames& departments, const DepartmentNames& secondDepartments,
                    const std::function<void()>& tick = {});

}  // namespace vigil
