/*
 * Turns time zone records into set commands and sends them in ascending zone order, stopping at
 * the first zone that fails; one capacity figure sets both how many zones go out and how far a
 * link may point.
 */
#include "link/download/time_zone_frame.h"

#include "link/download/download_bytes.h"

namespace vigil {

namespace {
constexpr int kNoZonesFamily = 9;
constexpr int kSmallZoneTable = 12;
}  // namespace

int TimeZoneCapacity(uint8_t family) {
  if (family == kNoZonesFamily) return 0;
  return family == 10 || family == 11 || family == 16 || family == 20 ? kSmallZoneTable : kTimeZoneCount;
}

std::vector<uint8_t> TimeZoneCommandBody(uint8_t node, int zone, const TimeZoneRecord& rec, int capacity) {
  uint8_t link = rec.linkHoliday;
  // A small controller has no record behind a higher link: with 12 zones a link of 40 goes out as
  // 12, and with 64 it stays 40.
  if (capacity == kSmallZoneTable && (link & kTimeZoneLinkMask) > kSmallZoneTable)
    link = static_cast<uint8_t>((link & kTimeZoneHolidayBit) | kSmallZoneTable);
  std::vector<uint8_t> body{node, kSetTimeZoneCommand, static_cast<uint8_t>(zone), 1, link, rec.level};
  for (const auto& day : rec.day) {
    Put16(body, day[0]);
    Put16(body, day[1]);
  }
  return body;
}

bool SendTimeZoneTable(ControllerCommandSender& sender, uint8_t area, uint8_t node,
                       const TimeZoneRecord (&zones)[kTimeZoneCount], int capacity, const CommandRule& rule,
                       const std::function<void(int zone)>& beforeZone, int pauseAfterZoneMs) {
  // The second bound keeps a larger capacity from reading past the array.
  for (int z = 0; z < capacity && z < kTimeZoneCount; ++z) {
    if (beforeZone) beforeZone(z);
    if (!sender.Send(area, TimeZoneCommandBody(node, z, zones[z], capacity), rule)) return false;
    sender.PauseFor(pauseAfterZoneMs);
  }
  return true;
}

}  // namespace vigil
