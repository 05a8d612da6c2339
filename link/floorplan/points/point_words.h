#pragma once
// Where a floor-plan point's state lies in its node's 64 point-state words, and how the
// bytes of a controller's reply become such words. Every index is checked: a point
// whose word would lie outside the node's 64 words has no word (std::nullopt), so
// nothing reads or writes past them.
#include <cstdint>
#include <optional>

namespace vigil {

struct PointBit {
  int word = 0;
  uint32_t mask = 0;
};

// Doors and readers 1 to 64 (and relay outputs 17 to 20): word point - 1.
std::optional<int> DoorWordIndex(uint32_t point);
// Points of two bits (DIO families 14, 23 to 25), 0 to 1023: word point / 16.
std::optional<int> TwoBitWordIndex(uint32_t point);
// The two-bit value of `point` in its word.
uint32_t TwoBitValue(uint32_t word, uint32_t point);
// `word` with the two-bit value of `point` replaced by `value`.
uint32_t WithTwoBitValue(uint32_t word, uint32_t point, uint32_t value);
// Mailboxes 1 to 256: four bits from ((box - 1) % 8) * 4 of word 32 + (box - 1) / 8.
std::optional<int> MailboxWordIndex(uint32_t box);
// Lift floors 1 to 768 (bit (floor - 1) % 32 of word 40 + (floor - 1) / 32) and 255,
// all floors (bit 31 of word 41).
std::optional<PointBit> LiftFloorBit(uint32_t floor);

// The I/O word of families 0 to 4 and 13: inputs in byte 0, outputs in byte 2.
constexpr int kIoStateWord = 19;

// The door flags of a reply byte as a state word: bit 0 -> 0x20, 1 -> 0x100, 3 -> 0x80,
// 4 -> 0x08, 5 -> 0x10, 6 -> 0x04.
uint32_t DoorStateWord(uint8_t flags);
// The alarm flags of a one-door controller's reply byte: bit 0 -> 0x400000, 1 ->
// 0x800000, 2 -> 0x1000000, 3 -> 0x2000000, 4 -> 0x40000, 5 -> 0x80000, 6 -> 0x8000,
// 7 -> 0x4.
uint32_t AlarmStateWord(uint8_t flags);

}  // namespace vigil
