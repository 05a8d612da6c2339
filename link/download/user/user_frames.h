#pragma once
// The frames that put one user into a controller, by family, and the check of the
// read-back of families 18 and 22. Multi-byte values go high byte first. The callers
// work out the door rights; these only lay out the bytes.
#include <cstdint>
#include <vector>

#include "datastore/records/record_user.h"

namespace vigil {

// Zones of the 16 doors of a controller, in the order of its door list.
using DoorZones = uint8_t[16];

// Families 12, 13, 15, 17 and 19 take the 0x33 frame in layout A; the other families
// without a version query in layout B.
bool TakesLayoutA(uint8_t family);

// 0x33 (19 bytes): address, card, PIN, mode, door group, end date, zone, level and the
// anti-passback byte, in layout A or B.
std::vector<uint8_t> PlainUserFrame(uint8_t node, uint8_t family, uint32_t address, const UserRecord& rec);

// 0x57 (22 bytes): which of the 16 doors of a control panel the user may pass
// (`mask` bit i for door i) and his zone at each.
std::vector<uint8_t> DoorListFrame(uint8_t node, uint32_t address, uint16_t mask, const DoorZones& zones);

// 0x29 with one user (18 bytes), for a user with his own door-group set on a controller
// with one door: `zone` his zone at that door, `doorAllowed` whether he may pass it.
// Layout A2 for families 12, 15, 17, 19, B2 for families 5 to 8.
std::vector<uint8_t> OneDoorUserFrame(uint8_t node, uint8_t family, uint32_t address, const UserRecord& rec,
                                      uint8_t zone, bool doorAllowed);

// Version-query families: 0x83 (13 bytes) with the mode byte (the access mode, 0 when
// `mask` opens no door, 0x80 added for anti-passback), the zone and the 8-bit mask.
std::vector<uint8_t> VersionUserFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint8_t mask);

// Family 10: the begin and end date of the user's validity period in the controller's
// memory (0x20 at 0x3900 + 4 x address).
std::vector<uint8_t> ValidityMemoryFrame(uint8_t node, uint32_t address, const UserRecord& rec);

// The 4-byte PIN of families 18 and 22: the 32-bit PIN when its low 16 bits are the
// PIN's and it has at most 8 digits, else the 16-bit PIN.
uint32_t SubNodePin(const UserRecord& rec);

// A daily time window "hh:mm-hh:mm" in the second telephone field.
struct DailyWindow {
  int fromHour, fromMinute, toHour, toMinute;
};
// Whether characters 2, 5 and 8 are ':', '-' and ':' (else None), and then whether the
// text is a window of the day (Window, into `window`: from 00:00 to 23:59, until 00:00
// to 24:00) or holds no such times (NotATime: 25:00, 08:60, letters).
enum class DailyWindowText { None, Window, NotATime };
DailyWindowText DailyWindowOf(const UserRecord& rec, DailyWindow& window);

// Families 18 and 22: 0x83 with one user (29 bytes) or, with a daily window, 0x8B (36
// bytes, with the begin date). `zone0` and `zone1` are the zones of the first two doors.
std::vector<uint8_t> SubNodeUserFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint16_t mask,
                                      uint8_t zone0, uint8_t zone1);
std::vector<uint8_t> SubNodeWindowFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint16_t mask,
                                        uint8_t zone0, const DailyWindow& window);
// 0x89 (24 bytes): the user's zones at the 16 doors.
std::vector<uint8_t> SubNodeZonesFrame(uint8_t node, uint32_t address, const DoorZones& zones);

// 0x87: the read-back of one user.
std::vector<uint8_t> ReadBackFrame(uint8_t node, uint32_t address);
// Whether the read-back reply holds bytes to 16, has status 3 and holds the card number
// and PIN that were sent and the mode byte in every bit but bits 1 and 2.
bool ReadBackMatches(const uint8_t* reply, size_t length, const UserRecord& rec);

}  // namespace vigil
