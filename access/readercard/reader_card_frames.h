#pragma once
// The commands that reach a card reader's own user list and the decoding of its
// answers. A reader behind a controller gets its command wrapped in the controller's
// forwarder (0x30 on family 22, 0x23 on the others); a reader that is a node gets it
// directly. Multi-byte values go high byte first.
#include <cstdint>
#include <vector>

#include "datastore/records/record_user.h"

namespace vigil {

// How a command reaches the reader: through the forwarder of `family`'s controller
// `node`, or (`direct`) to the node itself.
struct ReaderRoute {
  uint8_t node = 0;
  uint8_t family = 0;
  uint8_t reader = 0;
  bool direct = false;
};

// What a forwarded command carries on family 22 (its sub-command byte).
enum class ReaderPayload : uint8_t { Status = 0x30, CardData = 0x20 };

// The whole body for `command` (reader command byte and parameters).
std::vector<uint8_t> RouteToReader(const ReaderRoute& route, ReaderPayload payload,
                                   const std::vector<uint8_t>& command);

// Reader commands.
std::vector<uint8_t> ReaderStatusCommand();
std::vector<uint8_t> ReaderMemoryRead(uint16_t address, uint8_t count);
std::vector<uint8_t> ReaderMemoryWrite(uint16_t address, const std::vector<uint8_t>& data);
std::vector<uint8_t> ReaderUserRead(uint16_t index);

// Models 192 to 198 and 208 take users in the long layout.
bool ReaderTakesLongLayout(uint8_t model);

// 0x83 with one user through a forwarder: `mask` the doors the user may pass.
std::vector<uint8_t> ReaderUserWrite(bool longLayout, uint16_t index, const UserRecord& rec, uint8_t mask);
// 0x83 with one user to a reader node (its own layouts, without a door mask).
std::vector<uint8_t> ReaderNodeUserWrite(bool longLayout, uint16_t index, const UserRecord& rec);

// The card memory of the older readers: 48 site codes at 0x0020, one 5-byte entry per
// user from 0x0080, 25 entries to each 128 bytes.
constexpr int kReaderSiteSlots = 48;
constexpr uint16_t kReaderSiteTableAt = 0x0020;
uint16_t CardEntryAddress(uint32_t user);
// Card code, PIN low word, then the site slot in bits 0-5 and the access mode in bits
// 6-7 (0xFF, no mode, when the site found no slot).
std::vector<uint8_t> CardEntry(const UserRecord& rec, int slot);
// Sets card code, PIN, site code (from `siteCodes`, 0 for a slot the table does not
// have) and access mode from a 5-byte entry; card bits 32-47 become 0.
void DecodeCardEntry(const uint8_t* entry, const uint16_t (&siteCodes)[kReaderSiteSlots], UserRecord& rec);

// Sets the fields a 0x87 reply carries (`reply` from its length byte on).
void DecodeReaderUser(const uint8_t* reply, size_t length, UserRecord& rec);

}  // namespace vigil
