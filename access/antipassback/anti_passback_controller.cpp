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
constexpr size_t kMaxChunk = 200;

uint8_t High(int v) { return static_cast<uint8_t>(v >> 8 & 0xFF); }
uint8_t Low(int v) { return static_cast<uint8_t>(v & 0xFF); }
int Word(uint8_t high, uint8_t low) { return high << 8 | low; }

}  // namespace

PassbackController::PassbackController(CJsonClient& link, PassbackTarget target, Pause pause)
    : m_link(link), m_target(target), m_pause(std::move(pause)) {}

bool PassbackController::Serves() const {
  return m_target.family == kFamilyParking || m_target.family == kFamilyDoorPanel;
}

// A send counts only when the link hands back a reply that holds the status and the
// bytes the caller reads, with the status the command answers on success.
bool PassbackController::Send(const std::vector<uint8_t>& body, uint8_t acceptedStatus, size_t replyBytes) {
  m_replyLength = 0;
  size_t length = 0;
  if (m_link.SendControllerCommand(m_target.area, static_cast<uint8_t>(body.size()), body.data(), m_reply,
                                   sizeof m_reply, &length) != 1) {
    return false;
  }
  m_replyLength = length;
  return length >= std::max<size_t>(3, replyBytes) && m_reply[2] == acceptedStatus;
}

NodeInfoResult PassbackController::ReadNodeInfo(PassbackNodeInfo& info) {
  const uint8_t node = m_target.node;
  if (m_target.family == kFamilyParking) {
    if (!Send({node, 0x12}, kStatusData, 24) || m_reply[4] != 3) return NodeInfoResult::kFailed;
    std::copy(m_reply + 8, m_reply + 24, info.zoneDoors.begin());
    info.mode = ReplyByte(27);
    return NodeInfoResult::kRead;
  }
  if (m_target.family == kFamilyDoorPanel) {
    if (!Send({node, 0x24}, kStatusData, 3)) return NodeInfoResult::kFailed;
    if (ReplyByte(15) == kZoneListingCode) {
      if (!Send({node, 0x12, 0x05}, kStatusData, 20)) return NodeInfoResult::kOldFirmware;
      std::copy(m_reply + 4, m_reply + 20, info.zoneDoors.begin());
    }
    return NodeInfoResult::kRead;
  }
  return NodeInfoResult::kNotServed;
}

bool PassbackController::ReadParkingCounts(uint8_t mode, ParkingCounts& counts) {
  if (m_target.family != kFamilyParking) return false;
  const bool zoned = mode == kPassbackParkingMode;
  if (!Send({m_target.node, 0x14}, kStatusData, zoned ? 74 : 8)) return false;
  counts.freeSpaces = Word(m_reply[4], m_reply[5]);
  counts.cardsInside = Word(m_reply[6], m_reply[7]);
  if (zoned) {
    for (size_t i = 0; i < kPassbackZones; ++i) {
      counts.zoneFreeSpaces[i] = Word(m_reply[10 + 2 * i], m_reply[11 + 2 * i]);
      counts.zoneCardsInside[i] = Word(m_reply[42 + 2 * i], m_reply[43 + 2 * i]);
    }
  }
  return true;
}

bool PassbackController::ReadChunk(size_t offset, size_t count, uint8_t map, uint8_t zoneIndex, uint8_t* into) {
  const uint8_t node = m_target.node;
  const int at = static_cast<int>(offset), n = static_cast<int>(count);
  if (m_target.family == kFamilyParking) {
    if (!Send({node, 0x1A, High(at), Low(at), static_cast<uint8_t>(n), map, zoneIndex}, kStatusData, 4 + count)) {
      return false;
    }
    std::memcpy(into, m_reply + 4, count);
  } else {
    if (!Send({node, 0x8A, 0x00, static_cast<uint8_t>(at >> 16), High(at), Low(at), High(n), Low(n), map},
              kStatusData, 3 + count)) {
      return false;
    }
    std::memcpy(into, m_reply + 3, count);
  }
  return true;
}

bool PassbackController::ReadUsers(int first, int last, uint8_t zoneIndex, PassbackMaps& maps) {
  if (!Serves()) return true;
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
    return Send({m_target.node, 0x2E, High(user), Low(user), s, zoneIndex}, 1, 3);
  }
  return Send({m_target.node, 0x8A, 0x01, static_cast<uint8_t>(user >> 16), High(user), Low(user), s}, 4, 3);
}

std::vector<int> PassbackController::WriteUsers(int first, const std::vector<PassbackState>& wanted,
                                                uint8_t zoneIndex, PassbackMaps& maps,
                                                const std::function<void(int user)>& failed) {
  std::vector<int> failedUsers;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const int user = first + static_cast<int>(i);
    if (!maps.Change(user, wanted[i]) || !Serves()) continue;
    if (SendUser(user, wanted[i], zoneIndex)) continue;
    failedUsers.push_back(user);
    if (failed) failed(user);
  }
  return failedUsers;
}

bool PassbackController::Reset(int first, int last) {
  if (m_target.family == kFamilyParking) return Send({m_target.node, 0x27}, 1, 3);
  if (m_target.family == kFamilyDoorPanel) {
    return Send({m_target.node, 0x86, 0x01, High(first), Low(first), High(last), Low(last), 0x01}, 4, 3);
  }
  return false;
}

}  // namespace vigil
