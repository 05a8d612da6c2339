/*
 * Builds the choices for a door report by asking the lookup for names, area by area and door by
 * door. Both lists share the area range and the label, so an area's position in the area list
 * equals its number.
 */
#include "eventlog/report/access_door_list.h"

#include "platform/text_width.h"

namespace vigil {

namespace {

constexpr int kAreas = 16;
constexpr int kDoorsPerArea = 256;

int AreaCount(bool hugeDoorGroupMode) { return hugeDoorGroupMode ? kAreas : 1; }

wxString AreaLabel(EventLookup& lookup, int area) {
  return wxString::Format("%02d:", area) + lookup.GetAreaName(uint8_t(area));
}

}  // namespace

std::vector<AccessDoorEntry> NamedAccessDoors(EventLookup& lookup, bool hugeDoorGroupMode) {
  std::vector<AccessDoorEntry> doors;
  for (int area = 0; area < AreaCount(hugeDoorGroupMode); ++area) {
    const wxString label = AreaLabel(lookup, area);
    for (int door = 0; door < kDoorsPerArea; ++door) {
      const wxString name = lookup.GetDoorName(uint8_t(area), uint8_t(door));
      // Unnamed doors are left out, so an entry's position in the result is not its door number;
      // the entry carries both numbers itself.
      if (name.empty()) continue;
      const wxString item = wxString::Format("%03d:", door) + PadRight(name, 20);
      doors.push_back({uint8_t(area), uint8_t(door), name, hugeDoorGroupMode ? label + "." + item : item});
    }
  }
  return doors;
}

std::vector<wxString> AccessDoorAreas(EventLookup& lookup, bool hugeDoorGroupMode) {
  std::vector<wxString> areas;
  for (int area = 0; area < AreaCount(hugeDoorGroupMode); ++area) areas.push_back(AreaLabel(lookup, area));
  return areas;
}

}  // namespace vigil
