#pragma once
// The in/out door report's set-up (section "Settings"): its display title, the titles of
// the entry-time and exit-time columns, and up to 20 entry and 20 exit doors, each
// stored as area x 256 + door (0 none). The doors offered are the named ones.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class Profile;

constexpr int kMonitoredDoors = 20;
// The most doors the choice lists offer.
constexpr size_t kMaxDoorChoices = 4096;

struct DoorMonitorSettings {
  wxString TitleString = "Title";
  wxString LeftDoorString = "In Door";
  wxString RightDoorString = "Out Door";
  std::array<int, kMonitoredDoors> LeftDoorMonitor{}, RightDoorMonitor{};
};

DoorMonitorSettings LoadDoorMonitorSettings(const Profile& profile);
// False when a key could not be written.
bool SaveDoorMonitorSettings(Profile& profile, const DoorMonitorSettings& settings);

struct DoorChoice {
  uint8_t area = 0, door = 0;
  wxString name;
};

// The doors that have a name, area by area (area 0 only unless `allAreas`), door 0 to
// 255, at most kMaxDoorChoices.
std::vector<DoorChoice> NamedDoors(const std::function<wxString(uint8_t area, uint8_t door)>& doorName,
                                   bool allAreas);

// The choice list item of a stored value: 1 + the index of the first door with its area
// and door, or 0 (none) when no named door has them.
int DoorChoiceItem(const std::vector<DoorChoice>& doors, int value);
// The stored value of a choice list item: 0 for item 0 (none) or an item out of range.
int DoorChoiceValue(const std::vector<DoorChoice>& doors, int item);

}  // namespace vigil
