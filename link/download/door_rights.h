#pragma once
// Which of a controller's doors a user may pass, and the user's zone at a door: door
// group 0 opens every door, group 0xFF the doors of the user's own door-group set, any
// other group the doors of the groups along its link chain. Area door groups are read
// once per download from the record store and kept here, so every user of a download
// sees the same groups and group 0 is never taken from another group's record.
#include <cstdint>
#include <map>

#include "datastore/records/record_door_group.h"
#include "datastore/records/record_user.h"

namespace vigil {

class CClientRecordStore;
class ZOdbcConnection;

class DoorRights {
 public:
  // `areaIndex`: the area's block in the door bits (the controller's area with door
  // names for every area, else 1). The groups and sets are read on `conn`, or without
  // one on the store's own connection (the main thread's).
  DoorRights(CClientRecordStore& store, int areaIndex, ZOdbcConnection* conn = nullptr);

  // Loads what `rec` (the user at `address`) needs before Permitted and Zone are asked,
  // his own set read from the store.
  void ForUser(const UserRecord& rec, int address);
  // The same with the user's own set read already (used for door group 0xFF only).
  void ForUser(const UserRecord& rec, const UserDoorGroupSet& ownSet);
  bool Permitted(uint8_t door);
  // The area whose door bits and zones the rights are taken from.
  int AreaIndex() const { return m_areaIndex; }
  // The user's own zone byte at `door` (door group 0xFF only; otherwise 0).
  uint8_t OwnZone(uint8_t door) const;

 private:
  bool GroupPermits(unsigned group, uint8_t door);
  const AreaDoorGroupRecord& Group(unsigned group);
  static bool Bit(const uint8_t* doorBits, int areaIndex, uint8_t door);

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  int m_areaIndex;
  uint8_t m_group = 0;
  UserDoorGroupSet m_set{};
  std::map<unsigned, AreaDoorGroupRecord> m_groups;
};

}  // namespace vigil
