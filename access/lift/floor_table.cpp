/*
 * Reads and changes single floor bits in the table's flat byte vector; the user and floor are used
 * as given, so callers check them first.
 */
#include "access/lift/floor_table.h"

#include <algorithm>

namespace vigil {

namespace {
// Floor 12 is bit 3 of byte 1: 11 % 8 = 3 gives mask 0x08, and 11 / 8 = 1.
uint8_t FloorBit(int floor) { return uint8_t(1u << ((floor - 1) % 8)); }
size_t FloorByte(int floor) { return size_t(floor - 1) / 8; }
}  // namespace

bool FloorTable::Allowed(size_t user, int floor) const {
  return (Entry(user)[FloorByte(floor)] & FloorBit(floor)) != 0;
}

void FloorTable::Set(size_t user, int floor, bool allowed) {
  uint8_t& byte = Entry(user)[FloorByte(floor)];
  byte = allowed ? uint8_t(byte | FloorBit(floor)) : uint8_t(byte & ~FloorBit(floor));
}

bool FloorTable::HasAnyFloor(size_t user) const {
  const uint8_t* entry = Entry(user);
  return std::any_of(entry, entry + kFloorEntryBytes, [](uint8_t b) { return b != 0; });
}

void FloorTable::Clear() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t(0)); }

}  // namespace vigil
