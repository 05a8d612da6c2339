#pragma once
// Door groups and per-user door-group sets: a set of doors over the 16 areas (32 bytes
// per area, door d of area a at bit d % 8 of byte 32a + d / 8), the door-group record
// with its link, and the user's own set with a time zone per door.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vigil {

static_assert(std::endian::native == std::endian::little,
              "stored records are little-endian and are copied as they are");

constexpr int kDoorGroupCount = 256;
constexpr size_t kDoorBitsBytes = 512;
// Byte 0 of a door group: bits 0-6 link to another group (0 = none), bit 7 holiday access.
constexpr uint8_t kDoorGroupLinkMask = 0x7F;
constexpr uint8_t kDoorGroupHolidayBit = 0x80;

struct AreaDoorGroupRecord {
  uint8_t linkHoliday;                // 0: link (bits 0-6), holiday (bit 7)
  uint8_t level;                      // 1
  uint8_t doorBits[kDoorBitsBytes];   // 2: 16 areas x 32 bytes
};
static_assert(sizeof(AreaDoorGroupRecord) == 514);

constexpr size_t kDoorZoneBytes = 4096;   // 16 areas x 256 doors
constexpr uint8_t kFirstInvalidZone = 64; // stored zone bytes from here on read as 0
constexpr uint16_t kDoorSetHolidayFlag = 0x8000;

struct UserDoorGroupSet {
  uint8_t doorBits[kDoorBitsBytes];  // 0
  uint8_t zone[kDoorZoneBytes];      // 512: area a door d at 256a + d; 0 = no time limit
  uint16_t wFlag;                    // 4608: bit 15 holiday access
  uint16_t wDat;                     // 4610
};
static_assert(sizeof(UserDoorGroupSet) == 4612);
static_assert(offsetof(UserDoorGroupSet, wFlag) == 4608);

// The door-map file: two magic words, the slot count, 100,000 slot-index entries (-1:
// the user has no record), then the records in slot order.
constexpr uint32_t kDoorMapMagic1 = 0x26918031;
constexpr uint32_t kDoorMapMagic2 = 0x87922351;
constexpr uint32_t kOldDoorMapMagic1 = 0x87922361;  // records of 256 areas
constexpr int kDoorMapIndexEntries = 100000;
constexpr uint64_t kDoorMapCountOffset = 8;
constexpr uint64_t kDoorMapIndexOffset = 12;
constexpr uint64_t kDoorMapRecordsOffset = kDoorMapIndexOffset + 4ull * kDoorMapIndexEntries;
static_assert(kDoorMapRecordsOffset == 400012);

// Records of 256 areas (the older header form and the largest headerless file).
constexpr size_t kWideDoorSetBytes = 73732;
constexpr size_t kWideDoorSetZoneOffset = 8192;
constexpr size_t kWideDoorSetFlagOffset = 73728;
// Headerless records of one area.
constexpr size_t kOneAreaDoorSetBytes = 292;
constexpr int64_t kOneAreaDoorMapBytes = 5840000;    // 20,000 records
constexpr int64_t kWideDoorMapBytes = 1843300000;    // 25,000 records

// Names of door groups 1 to 255 (entry i names group i + 1), 128 UTF-16 units each.
constexpr int kDoorGroupNameCount = 255;
constexpr int kDoorGroupNameChars = 128;
using DoorGroupNames = char16_t[kDoorGroupNameCount][kDoorGroupNameChars];

}  // namespace vigil
