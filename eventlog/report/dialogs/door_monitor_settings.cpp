/*
 * Keeps the in/out door report's set-up in the profile and converts between its stored door
 * numbers and the items of a choice list. The list of named doors is built first, and both
 * conversions must be given that same list, because an item is only a position in it.
 */
#include "eventlog/report/dialogs/door_monitor_settings.h"

#include "platform/profile.h"

namespace vigil {

namespace {

constexpr const char* kSection = "Settings";
constexpr int kAreas = 16;
constexpr int kDoorsPerArea = 256;

// The key number is one above the index: side "Left" with n 0 gives "LeftDoorMonitor1".
wxString DoorKey(const char* side, size_t n) { return wxString::Format("%sDoorMonitor%zu", side, n + 1); }

}  // namespace

DoorMonitorSettings LoadDoorMonitorSettings(const Profile& p) {
  DoorMonitorSettings s;
  s.TitleString = p.GetProfileString(kSection, "TitleString", s.TitleString);
  s.LeftDoorString = p.GetProfileString(kSection, "LeftDoorString", s.LeftDoorString);
  s.RightDoorString = p.GetProfileString(kSection, "RightDoorString", s.RightDoorString);
  for (size_t n = 0; n < kMonitoredDoors; ++n) {
    s.LeftDoorMonitor[n] = p.GetProfileInt(kSection, DoorKey("Left", n), 0);
    s.RightDoorMonitor[n] = p.GetProfileInt(kSection, DoorKey("Right", n), 0);
  }
  return s;
}

// A failed write does not stop the others, so after a false result some keys may hold new values
// and some old ones.
bool SaveDoorMonitorSettings(Profile& p, const DoorMonitorSettings& s) {
  bool written = true;
  for (size_t n = 0; n < kMonitoredDoors; ++n) {
    written &= p.WriteProfileInt(kSection, DoorKey("Left", n), s.LeftDoorMonitor[n]);
    written &= p.WriteProfileInt(kSection, DoorKey("Right", n), s.RightDoorMonitor[n]);
  }
  written &= p.WriteProfileString(kSection, "TitleString", s.TitleString);
  written &= p.WriteProfileString(kSection, "LeftDoorString", s.LeftDoorString);
  written &= p.WriteProfileString(kSection, "RightDoorString", s.RightDoorString);
  return written;
}

std::vector<DoorChoice> NamedDoors(const std::function<wxString(uint8_t area, uint8_t door)>& doorName,
                                   bool allAreas) {
  std::vector<DoorChoice> doors;
  const int areas = allAreas ? kAreas : 1;
  for (int area = 0; area < areas; ++area)
    for (int door = 0; door < kDoorsPerArea; ++door) {
      // The limit is tested before each name lookup. At 16 areas of 256 doors it equals the number
      // of doors, so it starts to cut the list only if one of those constants grows.
      if (doors.size() >= kMaxDoorChoices) return doors;
      wxString name = doorName(uint8_t(area), uint8_t(door));
      if (!name.empty()) doors.push_back(DoorChoice{uint8_t(area), uint8_t(door), std::move(name)});
    }
  return doors;
}

int DoorChoiceItem(const std::vector<DoorChoice>& doors, int value) {
  // A value of 515 splits into area 2 and door 3, since 2 x 256 + 3 = 515.
  const int area = value / kDoorsPerArea, door = value % kDoorsPerArea;
  for (size_t i = 0; i < doors.size(); ++i)
    if (doors[i].area == area && doors[i].door == door) return int(i) + 1;
  return 0;
}

int DoorChoiceValue(const std::vector<DoorChoice>& doors, int item) {
  // This also covers the -1 that a wxChoice reports when nothing is selected.
  if (item < 1 || size_t(item) > doors.size()) return 0;
  const DoorChoice& d = doors[size_t(item) - 1];
  return d.area * kDoorsPerArea + d.door;
}

}  // namespace vigil
