#pragma once
// The names the report options dialog offers: the departments of both levels, the door
// groups, the named doors and the leave types.
#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

class CClientRecordStore;

struct ViewSelDoor {
  uint8_t area = 0, door = 0;
  wxString name;
};

struct ViewSelLists {
  std::vector<wxString> departments, departments2;  // 500 each, empty names included
  std::vector<wxString> doorGroups;                 // groups 1 to 254
  // Entry 0 is no door; the others are the named doors in order of area and door.
  std::vector<ViewSelDoor> doors{ViewSelDoor{}};
  std::vector<wxString> leaveTypes;                 // 30
};

// Reads the lists from the record store; a list that cannot be read stays of its size
// with empty names (the store reports the failure). Doors are listed only when the
// store keeps the names of all areas.
ViewSelLists ReadViewSelLists(CClientRecordStore& store);

// The entry of `doors` that `value` (area x 256 + door) names; 0 for 0 or no match.
size_t FindViewSelDoor(const std::vector<ViewSelDoor>& doors, int value);
// Area x 256 + door of entry `index`; 0 for entry 0 or an index outside the table.
int ViewSelDoorValue(const std::vector<ViewSelDoor>& doors, size_t index);

}  // namespace vigil
