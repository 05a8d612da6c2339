/*
 * Edits a user's door set in place inside the record store and saves it after each change. The
 * list of named doors is built once by the constructor, and entry indexes refer to that list for
 * the object's whole life. Each operation fetches the set anew through Set, changes it through the
 * pointer and then calls the store's save, in that order. Door bits and zones are laid out by
 * area, then door.
 */
#include "access/user/doorset/user_door_set.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {
constexpr int kDoorsPerArea = 256;
// 32 bytes of bits per area: area 2, door 10 is byte 64 | 1 = 65, with mask 1 << 2 = 4. The |
// works as a sum only while door stays below 256.
constexpr size_t DoorByte(int area, int door) { return size_t(area << 5 | door >> 3); }
constexpr uint8_t DoorMask(int door) { return uint8_t(1u << (door & 7)); }
}  // namespace

wxString DoorSetEntryText(const DoorSetEntry& entry, const wxString& areaName, int zone) {
  const wxString head = wxString::Format("%02d.%03d ", entry.area, entry.door) + areaName + "." +
                        wxString::Format("%-10s", entry.name);
  return head + (zone >= 1 && zone < kFirstInvalidZone ? wxString::Format(" Zone(%04d)", zone) : " Zone(Free)");
}

int DoorSetZone(const UserDoorGroupSet& set, int area, int door) {
  // One byte per door, 256 to an area: area 2, door 10 is at 522.
  const uint8_t zone = set.zone[size_t(area * kDoorsPerArea + door)];
  return zone >= kFirstInvalidZone ? 0 : zone;
}

bool DoorSetHasDoor(const UserDoorGroupSet& set, int area, int door) {
  return set.doorBits[DoorByte(area, door)] & DoorMask(door);
}

UserDoorSet::UserDoorSet(CClientRecordStore& store, ZOdbcConnection& conn, AreaNamesFn areaNames, int user)
    : m_store(store), m_conn(conn), m_areaNames(std::move(areaNames)), m_user(user) {
  for (int area = 0; area < CClientRecordStore::kDoorAreas; ++area) {
    for (int door = 0; door < kDoorsPerArea; ++door) {
      const char16_t* name = store.GetDoorName(uint8_t(area), uint8_t(door));
      // Doors without a name get no entry, so they cannot be changed one by one.
      if (name && name[0]) m_entries.push_back({area, door, LoadU16Field(name, CClientRecordStore::kDoorNameChars)});
    }
  }
  // Without a set the buffer stays all zero.
  if (UserDoorGroupSet* set = Set()) m_copy = *set;
}

// The save call takes neither user nor set, so changes have to be made through this pointer before
// saving. Null means there is no set for the user.
UserDoorGroupSet* UserDoorSet::Set() { return m_store.GetUserDoorGroupSet(m_conn, m_user); }

std::vector<DoorSetLine> UserDoorSet::Lines() {
  std::vector<DoorSetLine> lines;
  const UserDoorGroupSet* set = Set();
  if (!set) return lines;
  const AreaNames areaNames = AskAreaNames(m_areaNames);
  for (const DoorSetEntry& entry : m_entries) {
    lines.push_back({DoorSetEntryText(entry, areaNames[size_t(entry.area)], DoorSetZone(*set, entry.area, entry.door)),
                     DoorSetHasDoor(*set, entry.area, entry.door)});
  }
  return lines;
}

int UserDoorSet::ZoneOfEntry(size_t entry) {
  const UserDoorGroupSet* set = Set();
  // 0 also reads as "free", so a caller cannot tell a missing set from a free door.
  if (!set || entry >= m_entries.size()) return 0;
  return DoorSetZone(*set, m_entries[entry].area, m_entries[entry].door);
}

void UserDoorSet::ApplyChecksTo(UserDoorGroupSet& set, const std::vector<bool>& checks) const {
  // The shorter of the two lists ends the loop. Only the entry's own bit changes: with bits 0x05,
  // checking door 1 gives 0x07, and unchecking door 0 then gives 0x06.
  for (size_t k = 0; k < m_entries.size() && k < checks.size(); ++k) {
    const DoorSetEntry& entry = m_entries[k];
    uint8_t& bits = set.doorBits[DoorByte(entry.area, entry.door)];
    bits = checks[k] ? uint8_t(bits | DoorMask(entry.door)) : uint8_t(bits & ~DoorMask(entry.door));
  }
}

int UserDoorSet::ApplyChecks(const std::vector<bool>& checks) {
  UserDoorGroupSet* set = Set();
  if (!set) return -1;
  ApplyChecksTo(*set, checks);
  return m_store.SaveUserDoorGroupSet(m_conn);
}

int UserDoorSet::SetZone(size_t entry, int zone, const std::vector<bool>& checks) {
  UserDoorGroupSet* set = Set();
  if (!set || entry >= m_entries.size()) return -1;
  // A zone out of range is stored as 0, free.
  set->zone[size_t(m_entries[entry].area * kDoorsPerArea + m_entries[entry].door)] =
      uint8_t(zone >= 0 && zone < kFirstInvalidZone ? zone : 0);
  ApplyChecksTo(*set, checks);
  return m_store.SaveUserDoorGroupSet(m_conn);
}

int UserDoorSet::Copy(const std::vector<bool>& checks) {
  // The marks go in first so that the buffer holds them too.
  const int stored = ApplyChecks(checks);
  if (const UserDoorGroupSet* set = Set()) m_copy = *set;
  return stored;
}

int UserDoorSet::Paste() {
  UserDoorGroupSet* set = Set();
  if (!set) return -1;
  *set = m_copy;
  return m_store.SaveUserDoorGroupSet(m_conn);
}

int UserDoorSet::ClearAll() {
  UserDoorGroupSet* set = Set();
  if (!set) return -1;
  *set = UserDoorGroupSet{};
  return m_store.SaveUserDoorGroupSet(m_conn);
}

}  // namespace vigil
