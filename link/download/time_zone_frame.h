#pragma once
// The command that sets one access time zone of a controller (0x2A) and the sending of
// a zone table with it: how many zones a controller family keeps and the command body
// of each zone.
#include <cstdint>
#include <functional>
#include <vector>

#include "datastore/records/record_time_zone.h"
#include "link/download/controller_command.h"

namespace vigil {

constexpr uint8_t kSetTimeZoneCommand = 0x2A;

// The zones a controller of `family` keeps: none for family 9, 12 for families 10, 11,
// 16 and 20, otherwise 64.
int TimeZoneCapacity(uint8_t family);

// The body (node, 0x2A, zone, 1, link byte, level, then start and stop of each weekday,
// Sunday first, high byte first). A controller of 12 zones gets a link above 12 as 12,
// the holiday bit kept.
std::vector<uint8_t> TimeZoneCommandBody(uint8_t node, int zone, const TimeZoneRecord& rec, int capacity);

// Sends zones 0 to `capacity` - 1 of `zones` to `node` of `area`, calling `beforeZone`
// once before each zone (not again for its retries) and pausing `pauseAfterZoneMs`
// after each accepted zone. False when a zone failed for good (the operator cancelled
// its prompt): the zones after it are not sent.
bool SendTimeZoneTable(ControllerCommandSender& sender, uint8_t area, uint8_t node,
                       const TimeZoneRecord (&zones)[kTimeZoneCount], int capacity, const CommandRule& rule,
                       const std::function<void(int zone)>& beforeZone, int pauseAfterZoneMs);

}  // namespace vigil
