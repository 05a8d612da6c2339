/*
 * Turns requests for user ranges, single users and counts into the byte commands of the two served
 * families and copies the replies into the caller's structures. The public methods choose the
 * command by family and pass it to Send; Reply then gives the bytes, which are copied out before
 * the next command goes out. ReadNodeInfo yields the mode that ReadParkingCounts needs to know how
 * long a reply to expect. ReadUsers and WriteUsers work on maps the caller owns, so this class
 * keeps no user states between calls.
 */
#include "access/antipassback/anti_passback_controller.h"

#include "link/json_client.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vigil {

namespace {

constexpr uint8_t kFamilyParking = 13;
constexpr uint8_t kFamilyDoorPanel = 22;
constexpr uint8_t kStatusData = 3;
constexpr uint8_t kZoneListingCode = 0xC5;
// Must not exceed 255, because the family 13 read carries the byte count in a single byte.
constexpr size_t kMaxChunk = 200;

uint8_t High(int v) { return static_cast<uint8_t>(v >> 8 & 0xFF); }
uint8_t Low(int v) { return static_cast<uint8_t>(v & 0xFF); }
int Word(uint8_t high, uint8_t low) { return high << 8 | low; }

}  // namespace

// The sender gets m_pause because the parameter has been moved from by then, so m_pause must stay
// declared before m_sender.
PassbackController::PassbackController(CJsonClient& link, PassbackTarget target, Pause pause)
    : m_target(target), m_pause(std::move(pause)), m_sender(link, m_pause) {}

bool PassbackController::Serves() const {
  return m_target.family == kFamilyParking || m_target.family == kFamilyDoorPanel;
}

// One try, no prompt: a send counts only when the reply holds the bytes the caller reads,
// with the status the command answers on success.
bool PassbackController::Send(const std::vector<uint8_t>& body, uint8_t acceptedStatus, ReplyNeed need) {
  CommandRule rule({acceptedStatus}, need, 1, 0);
  rule.prompt = false;
  return m_sender.Send(m_target.area, body, rule);
}

NodeInfoResult PassbackController::ReadNodeInfo(PassbackNodeInfo& info) {
  const uint8_t node = m_target.node;
  if (m_target.family == kFamilyParking) {
    // Byte 4 also 3, the zone doors bytes 8 to 23, the mode byte 27.
    if (!Send({node, 0x12}, kStatusData, ReadsThrough(27)) || Reply()[4] != 3) return NodeInfoResult::kFailed;
    std::copy(Reply() + 8, Reply() + 24, info.zoneDoors.begin());
    info.mode = Reply()[27];
    return NodeInfoResult::kRead;
  }
  if (m_target.family == kFamilyDoorPanel) {
    // Byte 15 the controller's code; the zone doors of a listing one bytes 4 to 19.
    if (!Send({node, 0x24}, kStatusData, ReadsThrough(15))) return NodeInfoResult::kFailed;
    // With another code the caller's zoneDoors stay as they were and the result is still kRead;
    // info.mode is not set for this family.
    if (Reply()[15] == kZoneListingCode) {
      if (!Send({node, 0x12, 0x05}, kStatusData, ReadsThrough(19))) return NodeInfoResult::kOldFirmware;
      std::copy(Reply() + 4, Reply() + 20, info.zoneDoors.begin());
    }
    return NodeInfoResult::kRead;
  }
  return NodeInfoResult::kNotServed;
}

bool PassbackController::ReadParkingCounts(uint8_t mode, ParkingCounts& counts) {
  if (m_target.family != kFamilyParking) return false;
  const bool zoned = mode == kPassbackParkingMode;
  // The zoned reply ends with the cards of index 15, at bytes 72 and 73 (43 + 2 * 15); without
  // zones the totals end at byte 7.
  if (!Send({m_target.node, 0x14}, kStatusData, ReadsThrough(zoned ? 73 : 7))) return false;
  const uint8_t* r = Reply();
  counts.freeSpaces = Word(r[4], r[5]);
  counts.cardsInside = Word(r[6], r[7]);
  if (zoned) {
    for (size_t i = 0; i < kPassbackZones; ++i) {
      counts.zoneFreeSpaces[i] = Word(r[10 + 2 * i], r[11 + 2 * i]);
      counts.zoneCardsInside[i] = Word(r[42 + 2 * i], r[43 + 2 * i]);
    }
  }
  return true;
}

bool PassbackController::ReadChunk(size_t offset, size_t count, uint8_t map, uint8_t zoneIndex, uint8_t* into) {
  const uint8_t node = m_target.node;
  const int at = static_cast<int>(offset), n = static_cast<int>(count);
  if (m_target.family == kFamilyParking) {
    // The map bytes start at byte 4 here and at byte 3 in the other family, so 200 bytes need a
    // reply through byte 203 or 202.
    if (!Send({node, 0x1A, High(at), Low(at), static_cast<uint8_t>(n), map, zoneIndex}, kStatusData,
              ReadsThrough(3 + count))) {
      return false;
    }
    std::memcpy(into, Reply() + 4, count);
  } else {
    if (!Send({node, 0x8A, 0x00, static_cast<uint8_t>(at >> 16), High(at), Low(at), High(n), Low(n), map},
              kStatusData, ReadsThrough(2 + count))) {
      return false;
    }
    std::memcpy(into, Reply() + 3, count);
  }
  return true;
}

bool PassbackController::ReadUsers(int first, int last, uint8_t zoneIndex, PassbackMaps& maps) {
  if (!Serves()) return true;
  // Whole bytes are read, so neighbours are refreshed too: users 50 to 99 take bytes 6 to 12,
  // which hold users 48 to 103. The range must lie within the maps, since the offset is not
  // checked.
  const PassbackByteRange range = BytesOfUsers(first, last);
  for (size_t done = 0; done < range.count; done += kMaxChunk) {
    const size_t offset = range.offset + done, count = std::min(kMaxChunk, range.count - done);
    if (!ReadChunk(offset, count, 0, zoneIndex, maps.inside.data() + offset)) return false;
    m_pause(300);
    if (!ReadChunk(offset, count, 1, zoneIndex, maps.initial.data() + offset)) return false;
    m_pause(m_target.family == kFamilyParking ? 300 : 10);
  }
  return true;
}

bool PassbackController::SendUser(int user, PassbackState state, uint8_t zoneIndex) {
  const auto s = static_cast<uint8_t>(state);
  if (m_target.family == kFamilyParking) {
    return Send({m_target.node, 0x2E, High(user), Low(user), s, zoneIndex}, 1, ReadsStatusOnly());
  }
  return Send({m_target.node, 0x8A, 0x01, static_cast<uint8_t>(user >> 16), High(user), Low(user), s}, 4, ReadsStatusOnly());
}

std::vector<int> PassbackController::WriteUsers(int first, const std::vector<PassbackState>& wanted,
                                                uint8_t zoneIndex, PassbackMaps& maps,
                                                const std::function<void(int user)>& failed) {
  std::vector<int> failedUsers;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const int user = first + static_cast<int>(i);
    // Change comes first, so the copy follows even for a family that is not served, and a user
    // already in the wanted state costs no command.
    if (!maps.Change(user, wanted[i]) || !Serves()) continue;
    if (SendUser(user, wanted[i], zoneIndex)) continue;
    failedUsers.push_back(user);
    if (failed) failed(user);
  }
  return failedUsers;
}

// The caller's maps are not touched, so they must be read again to show the result.
bool PassbackController::Reset(int first, int last) {
  if (m_target.family == kFamilyParking) return Send({m_target.node, 0x27}, 1, ReadsStatusOnly());
  if (m_target.family == kFamilyDoorPanel) {
    return Send({m_target.node, 0x86, 0x01, High(first), Low(first), High(last), Low(last), 0x01}, 4, ReadsStatusOnly());
  }
  return true;
}

}  // namespace vigil
