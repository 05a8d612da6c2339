/*
 * Computes where a point's state lies among its node's words and translates reply flag bytes into
 * state words. It is pure arithmetic on the arguments and neither reads nor changes the table.
 */
#include "link/floorplan/points/point_words.h"

#include "link/area_node_table.h"

namespace vigil {

namespace {

constexpr int kMailboxFirstWord = 32;
constexpr int kLiftFirstWord = 40;
constexpr uint32_t kAllFloors = 255;

std::optional<int> Inside(uint64_t word) {
  if (word >= static_cast<uint64_t>(kPointsPerNode)) return std::nullopt;
  return static_cast<int>(word);
}

uint32_t MapBits(uint8_t flags, const uint32_t (&bits)[8]) {
  uint32_t word = 0;
  for (int b = 0; b < 8; ++b) {
    if (flags >> b & 1) word |= bits[b];
  }
  return word;
}

}  // namespace

// Point 0 is refused first, as subtracting 1 would wrap to a huge index.
std::optional<int> DoorWordIndex(uint32_t point) {
  if (point == 0) return std::nullopt;
  return Inside(uint64_t{point} - 1);
}

std::optional<int> TwoBitWordIndex(uint32_t point) { return Inside(point / 16); }

// Point 18 lies in word 1 at shift 18 % 16 * 2 = 4, so its value is bits 4 and 5.
uint32_t TwoBitValue(uint32_t word, uint32_t point) { return word >> (point % 16 * 2) & 3; }

uint32_t WithTwoBitValue(uint32_t word, uint32_t point, uint32_t value) {
  const uint32_t shift = point % 16 * 2;
  return (word & ~(3u << shift)) | (value & 3) << shift;
}

std::optional<int> MailboxWordIndex(uint32_t box) {
  if (box == 0) return std::nullopt;
  return Inside(kMailboxFirstWord + (uint64_t{box} - 1) / 8);
}

std::optional<PointBit> LiftFloorBit(uint32_t floor) {
  // Must come before the general formula, which would place 255 in word 47, bit 30.
  if (floor == kAllFloors) return PointBit{kLiftFirstWord + 1, 0x80000000u};
  if (floor == 0) return std::nullopt;
  const std::optional<int> word = Inside(kLiftFirstWord + (uint64_t{floor} - 1) / 32);
  if (!word) return std::nullopt;
  return PointBit{*word, 1u << ((floor - 1) % 32)};
}

uint32_t DoorStateWord(uint8_t flags) {
  // Entries of 0 drop flag bits 2 and 7; flags 0x41 give 0x20 | 0x04 = 0x24.
  static const uint32_t kBits[8] = {0x20, 0x100, 0, 0x80, 0x08, 0x10, 0x04, 0};
  return MapBits(flags, kBits);
}

uint32_t AlarmStateWord(uint8_t flags) {
  static const uint32_t kBits[8] = {0x400000, 0x800000, 0x1000000, 0x2000000,
                                    0x40000,  0x80000,  0x8000,    0x4};
  return MapBits(flags, kBits);
}

}  // namespace vigil
