#pragma once
// Time zones and holiday lists.
#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr int kTimeZoneCount = 64;
constexpr uint8_t kTimeZoneLinkMask = 0x7F;
constexpr uint8_t kTimeZoneHolidayBit = 0x80;

// One time zone: the times of each weekday (1 Sunday to 7 Saturday) at which a door
// may be passed, in minutes since midnight.
struct TimeZoneRecord {
  uint8_t linkHoliday;  // 0: link to another zone (bits 0-6), holiday passage (bit 7)
  uint8_t level;        // 1
  uint16_t day[7][2];   // 2: [d - 1][0] start, [d - 1][1] end
};
static_assert(sizeof(TimeZoneRecord) == 30);

// A holiday list: 120 (month, day) pairs; a pair with a zero month or day is empty.
constexpr int kHolidayPairs = 120;
constexpr size_t kHolidayListBytes = 2 * kHolidayPairs;
using HolidayList = uint8_t[kHolidayListBytes];

}  // namespace vigil
