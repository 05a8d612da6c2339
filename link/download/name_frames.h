#pragma once
// The frames that put a user's alias and dates into a controller besides his card:
// command 0x4D (alias and begin date; families 5 to 8, 12, 15, 17, 19), the validity
// dates 0x88 0x01 (family 21) and the extended alias 0x2E and begin date 0x2B (family
// 22). Multi-byte values go high byte first; texts in the OEM code page.
#include <cstdint>
#include <vector>

#include "datastore/records/record_user.h"

namespace vigil {

// The alias cut to `size` bytes and padded with blanks; all zero bytes when empty.
std::vector<uint8_t> AliasField(const UserRecord& rec, size_t size);

// 0x4D: node, 0x4D, address, 1, the alias in 11 bytes, then the begin date in two
// bytes: (year % 100) << 2, plus 2 from August on, plus 1 with `bulk`; day << 3 plus
// the month's low three bits.
std::vector<uint8_t> NameFrame(uint8_t node, uint32_t address, const UserRecord& rec, bool bulk);

// 0x88 0x01: the begin and end dates when the record's validity bit (byte 5 bit 2) is
// set, else 1 January 00 to 31 December 99.
std::vector<uint8_t> ValidityFrame(uint8_t node, uint32_t address, const UserRecord& rec);

// Family 22, extended: the controller query, the 16-byte alias and the begin date.
std::vector<uint8_t> ExtendedQueryFrame(uint8_t node);
std::vector<uint8_t> ExtendedAliasFrame(uint8_t node, uint32_t address, const UserRecord& rec);
std::vector<uint8_t> ExtendedBeginDateFrame(uint8_t node, uint32_t address, const UserRecord& rec);

}  // namespace vigil
