/*
 * Fills the choices of the report options from the record store and converts between a door's
 * place in its list and its stored number. Each name table is read into a zeroed heap buffer and
 * turned into strings, with empty names kept so that a position still tells the number. Doors are
 * the exception: unnamed ones are left out, so the two lookup functions have to translate their
 * positions.
 */
#include "eventlog/report/view_sel_lists.h"

#include "datastore/client_record_store.h"
#include "eventlog/report/attendance_text.h"
#include "platform/utf16_field.h"

#include <memory>
#include <tuple>

namespace vigil {

namespace {

constexpr int kAreas = 16;
constexpr int kDoorsPerArea = 256;
// A new area is listed only while fewer doors than this are listed.
constexpr size_t kDoorListLimit = 2000;
constexpr int kLastListedDoorGroup = 254;

// A name table on the heap (the door-group names alone are 64 KiB).
template <typename Table>
struct HeapTable {
  Table names{};
};

template <size_t N, size_t Chars>
std::vector<wxString> Names(const char16_t (&names)[N][Chars], size_t first, size_t count) {
  std::vector<wxString> out;
  for (size_t i = first; i < first + count && i < N; ++i) out.push_back(LoadU16Field(names[i]));
  return out;
}

}  // namespace

ViewSelLists ReadViewSelLists(CClientRecordStore& store) {
  ViewSelLists lists;
  auto departments = std::make_unique<HeapTable<DepartmentNames>>();
  store.ReadDepartments(departments->names);
  lists.departments = Names(departments->names, 0, kDepartmentCount);
  // A new zeroed table, so that no first-level name can remain in the second list if this read
  // fills in less.
  departments = std::make_unique<HeapTable<DepartmentNames>>();
  store.ReadSecondDepartments(departments->names);
  lists.departments2 = Names(departments->names, 0, kDepartmentCount);

  auto groups = std::make_unique<HeapTable<DoorGroupNames>>();
  // Names to choose from only: a read that fails is told by the store.
  std::ignore = store.ReadDoorGroupNames(groups->names);
  // Starting at 1 leaves out group 0: list position 0 is group 1 and position 253 is group 254.
  lists.doorGroups = Names(groups->names, 1, kLastListedDoorGroup);

  if (store.m_bHugeDoorGroupMode) {
    // The limit is tested between areas only: at 1999 entries, the no-door entry included, one
    // more area may still add 256.
    for (int area = 0; area < kAreas && lists.doors.size() < kDoorListLimit; ++area)
      for (int door = 0; door < kDoorsPerArea; ++door) {
        const wxString name = LoadU16Field(store.GetDoorName(uint8_t(area), uint8_t(door)), CClientRecordStore::kDoorNameChars);
        if (!name.empty()) lists.doors.push_back({uint8_t(area), uint8_t(door), name});
      }
  }

  LeaveSettings leave{};
  FillDefaultLeaveSettings(leave);
  store.LoadLeaveSettings(leave);
  for (int type = 0; type < kLeaveCategories; ++type) lists.leaveTypes.push_back(LeaveTypeName(leave, type));
  return lists;
}

size_t FindViewSelDoor(const std::vector<ViewSelDoor>& doors, int value) {
  if (value == 0) return 0;
  // Entry 0 is the no-door entry and is skipped. A value of 515 looks for area 2, door 3, as 515 =
  // 2 x 256 + 3.
  for (size_t i = 1; i < doors.size(); ++i)
    if (doors[i].area == value / 256 && doors[i].door == value % 256) return i;
  return 0;
}

int ViewSelDoorValue(const std::vector<ViewSelDoor>& doors, size_t index) {
  if (index == 0 || index >= doors.size()) return 0;
  return doors[index].area * 256 + doors[index].door;
}

}  // namespace vigil
