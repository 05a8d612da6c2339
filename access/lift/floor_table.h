#pragma once
// Floor rights of many users: 8 bytes per user address, floor f (1..64) is bit
// (f - 1) % 8 of byte (f - 1) / 8, least significant bit first. Controllers that keep
// 32 floors use bytes 0..3 of an entry, those that keep 16 floors bytes 0..1.
#include "datastore/records/record_lift.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

constexpr int kLiftFloors = 64;
constexpr size_t kFloorEntryBytes = 8;
// The per-user table of the ".floor" files: users 0..19999.
constexpr size_t kUserFloorTableUsers = 20000;
// The floor array of one lift in the record store: users 0..65535.
constexpr size_t kLiftFloorArrayUsers = kLiftFloorArraySize / kFloorEntryBytes;

class FloorTable {
 public:
  explicit FloorTable(size_t users) : m_bytes(users * kFloorEntryBytes, 0) {}

  size_t Users() const { return m_bytes.size() / kFloorEntryBytes; }
  bool HasUser(long long user) const { return user >= 0 && static_cast<size_t>(user) < Users(); }

  // `floor` 1..64 of a user below Users().
  bool Allowed(size_t user, int floor) const;
  void Set(size_t user, int floor, bool allowed);
  bool HasAnyFloor(size_t user) const;

  uint8_t* Entry(size_t user) { return m_bytes.data() + user * kFloorEntryBytes; }
  const uint8_t* Entry(size_t user) const { return m_bytes.data() + user * kFloorEntryBytes; }
  void Clear();

  std::vector<uint8_t>& Bytes() { return m_bytes; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace vigil
