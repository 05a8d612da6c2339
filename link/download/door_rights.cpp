/*
 * Answers door by door whether a user may pass, from the group number in his record. ForUser must
 * come first for each user: it stores the group and, for 0xFF, a copy of his own set, and
 * Permitted and OwnZone then answer for that user. Area groups are read on first use and stay in
 * m_groups for the life of the object.
 */
#include "link/download/door_rights.h"

#include <cstring>

#include "datastore/client_record_store.h"
#include "datastore/records/door_group_chain.h"

namespace vigil {

DoorRights::DoorRights(CClientRecordStore& store, int areaIndex, ZOdbcConnection* conn)
    : m_store(store), m_conn(conn ? *conn : store.m_odbc), m_areaIndex(areaIndex) {}

void DoorRights::ForUser(const UserRecord& rec, int address) {
  if (rec.doorGroup == 0xFF) {
    ForUser(rec, *m_store.GetUserDoorGroupSet(m_conn, address));
  } else {
    m_group = rec.doorGroup;
  }
}

void DoorRights::ForUser(const UserRecord& rec, const UserDoorGroupSet& ownSet) {
  m_group = rec.doorGroup;
  if (m_group == 0xFF) std::memcpy(&m_set, &ownSet, sizeof m_set);
}

bool DoorRights::Bit(const uint8_t* doorBits, int areaIndex, uint8_t door) {
  // One bit per door, 32 bytes per area, lowest bit first: door 10 in area block 1 is bit 2 of
  // byte 32 + 1 = 33.
  return doorBits[areaIndex * 32 + door / 8] >> (door % 8) & 1;
}

bool DoorRights::Permitted(uint8_t door) {
  if (m_group == 0) return true;
  if (m_group == 0xFF) return Bit(m_set.doorBits, m_areaIndex, door);
  return GroupPermits(m_group, door);
}

uint8_t DoorRights::OwnZone(uint8_t door) const {
  // Zones take one byte per door, 256 per area: door 5 in block 2 is byte 517.
  return m_group == 0xFF ? m_set.zone[m_areaIndex * 256 + door] : 0;
}

const AreaDoorGroupRecord& DoorRights::Group(unsigned group) {
  auto it = m_groups.find(group);
  if (it == m_groups.end()) {
    // The record is copied into the map, whose entries do not move when others are added, so
    // references returned earlier stay valid.
    it = m_groups.emplace(group, *m_store.GetAreaDoorGroup(m_conn, group)).first;
  }
  return it->second;
}

// Any group along the link chain from `group` that holds the door.
bool DoorRights::GroupPermits(unsigned group, uint8_t door) {
  return WalkDoorGroupChain(
      group, [&](unsigned g) { return &Group(g); },
      [&](const AreaDoorGroupRecord& rec) { return Bit(rec.doorBits, m_areaIndex, door); });
}

}  // namespace vigil
