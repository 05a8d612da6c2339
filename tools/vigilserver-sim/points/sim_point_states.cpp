/*
 * Turns a controller's reader and I/O state into the point words that clients read, and applies
 * test inputs to them. The family decides the layout, through the same reader command target in
 * both directions. Point words and controller state overlap in the I/O word, so an input kept in
 * both must be changed in both.
 */
#include "sim_point_states.h"

#include "link/family_codes.h"

namespace vigil::sim {

namespace {

uint32_t DoorWord(const ReaderState& reader) {
  return (reader.door ? kDoorOpenBit : 0) | (reader.armed ? kDoorArmedBit : 0);
}

bool TwoBitFamily(uint8_t family) { return family == 14 || (family >= 23 && family <= 25); }

constexpr int kTwoBitPoints = kPointsPerNode * 16;  // 1,024 points of two bits

}  // namespace

void MirrorPointStates(const NodeIdentity& id, const DirectControlState& state, PointWords& words) {
  const auto mirror = [&](int slot, int word) {
    // A slot that has had no command keeps its word, so a value set there by other means survives.
    if (state.readers[slot].lastOp >= 0) words[word] = DoorWord(state.readers[slot]);
  };
  switch (FamilyReaderCommandTarget(id.family)) {
    case ReaderCommandTarget::ThroughController:
      for (int r = 1; r <= kSubReaders; ++r) mirror(r, r - 1);
      // The mask clears bits 0-3 and 20-23 alone, so inputs 4-7 stay. The outputs' upper four bits
      // move up by 16: 0x30 becomes 0x00300000.
      words[kIoWord] = (words[kIoWord] & ~0x00F0000Fu) | state.inputs |
                       static_cast<uint32_t>(state.outputs & 0xF0) << 16;
      break;
    case ReaderCommandTarget::WiegandPorts:
      for (int r = 1; r <= kSubReaders; ++r) mirror(r, r - 1);
      mirror(kWiegand1, 16);
      mirror(kWiegand2, 17);
      break;
    case ReaderCommandTarget::NodeItself:
    case ReaderCommandTarget::NodeOwnCommandSet:
    case ReaderCommandTarget::NodeOwnStatusBits:
    case ReaderCommandTarget::NotSupported:  // families 5 to 8 take a floor plan's door commands
      mirror(0, 0);
      break;
  }
}

void SetTwoBitPoint(PointWords& words, int point, int value) {
  // Point 35 takes bits 6-7 of word 2.
  const int shift = point % 16 * 2;
  uint32_t& word = words[point / 16];
  word = (word & ~(3u << shift)) | static_cast<uint32_t>(value & 3) << shift;
}

bool SetInputPoint(const NodeIdentity& id, DirectControlState& state, PointWords& words, int point,
                   int value) {
  if (FamilyReaderCommandTarget(id.family) == ReaderCommandTarget::ThroughController) {
    if (point < 0 || point > 7 || value < 0 || value > 1) return false;
    // Inputs 0-3 are also kept in the state, because the next mirror rewrites these bits from
    // there. Inputs 4-7 exist only in the word.
    if (point < 4) {
      state.inputs =
          static_cast<uint8_t>(value ? state.inputs | 1 << point : state.inputs & ~(1 << point));
    }
    words[kIoWord] = value ? words[kIoWord] | 1u << point : words[kIoWord] & ~(1u << point);
    return true;
  }
  if (TwoBitFamily(id.family)) {
    if (point < 0 || point >= kTwoBitPoints || value < 0 || value > 3) return false;
    SetTwoBitPoint(words, point, value);
    return true;
  }
  return false;
}

}  // namespace vigil::sim
