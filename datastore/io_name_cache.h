#pragma once
// The I/O point names of whole controllers as the record store keeps them for callers
// that ask for many points (the event list): read once a controller (the controller
// read last, or every one a name round reads) instead of once a point. UI thread only,
// like the door-name cache.
#include <wx/string.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vigil {

// Points of a controller: 0 to 511 the digital inputs, 512 to 1023 the outputs.
constexpr size_t kIoNodePoints = 1024;

// The names of one controller's points.
struct IoNodeNames {
  std::vector<wxString> names = std::vector<wxString>(kIoNodePoints);
  // names[p] is point p's name; a point of the table without a row is not known.
  std::bitset<kIoNodePoints> known;
  // False when the controller's names could not be read whole: each point is then read
  // alone.
  bool read = true;
};

class IoNameCache {
 public:
  // Controllers kept at most (of every area); when one more is read, one kept
  // controller is let go. An installation's events come from a few I/O controllers.
  static constexpr size_t kNodes = 256;

  // The kept names of the controller; null when none are kept.
  IoNodeNames* Find(uint8_t area, uint8_t node);
  // Keeps `names` as the controller's and returns where they are kept.
  IoNodeNames& Keep(uint8_t area, uint8_t node, IoNodeNames&& names);
  void Forget(uint8_t area, uint8_t node);
  void Clear() { m_nodes.clear(); }

 private:
  static uint16_t Key(uint8_t area, uint8_t node) { return static_cast<uint16_t>(area << 8 | node); }

  std::unordered_map<uint16_t, std::unique_ptr<IoNodeNames>> m_nodes;
};

}  // namespace vigil
