#pragma once
// The door names of the areas the record store keeps, each area read whole: the area
// read last, or every area a name round (many rows made together) reads, until the
// round ends, one of its names is written or a restore replaces the data. UI thread
// only, like the I/O point names.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vigil {

class DoorNameCache {
 public:
  static constexpr int kAreas = 16;
  static constexpr int kDoors = 256;
  static constexpr int kChars = 22;
  using AreaNames = char16_t[kDoors][kChars];

  // The kept names of `area` (below kAreas); null when the area is not kept.
  AreaNames* Find(uint8_t area);
  // Marks `area` kept with every name empty and returns its names to fill.
  AreaNames& Keep(uint8_t area);
  void Forget(uint8_t area) { m_kept.reset(area); }
  void Clear() { m_kept.reset(); }

 private:
  std::unique_ptr<AreaNames[]> m_names;
  std::bitset<kAreas> m_kept;
};

}  // namespace vigil
