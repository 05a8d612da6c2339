#pragma once
// The named doors and the areas from which the users' access-door report is chosen:
// with the huge door-group mode every area 0 to 15, else area 0 only.
#include "eventlog/decode/event_lookup.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

struct AccessDoorEntry {
  uint8_t area = 0;
  uint8_t door = 0;
  wxString name;
  wxString item;  // the text of the door list
};

// The doors that have a name, in area and door order; the item is "%02d:%s.%03d:%-20s"
// (area, area name, door, name) in the huge door-group mode, else "%03d:%-20s".
std::vector<AccessDoorEntry> NamedAccessDoors(EventLookup& lookup, bool hugeDoorGroupMode);

// The items of the area list, "%02d:%s" of each area of the same range.
std::vector<wxString> AccessDoorAreas(EventLookup& lookup, bool hugeDoorGroupMode);

}  // namespace vigil
