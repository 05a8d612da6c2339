/*
 * Routes each command for a simulated controller to the handler of its group and supplies the
 * storage helpers those handlers share. Run first applies the misbehaviour settings, then presets
 * a refusal, so a handler that returns early has refused the command. The family code decides the
 * record layout and the number of users.
 */
#include "sim_controller.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace vigil::sim {

namespace {

bool In(uint8_t family, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), family) != codes.end();
}

}  // namespace

// Families in no list, such as 14 or anything above 22, get None, and CardCommand then refuses
// their 0x29 and 0x83 records.
RecordLayout LayoutOfFamily(uint8_t family) {
  if (family <= 8) return RecordLayout::Record12;
  if (family == 9) return RecordLayout::Memory5;
  if (In(family, {10, 11, 16, 20, 21})) return RecordLayout::Single83;
  if (In(family, {12, 13, 15, 17, 19})) return RecordLayout::Record13;
  if (In(family, {18, 22})) return RecordLayout::Batch26;
  return RecordLayout::None;
}

// A count, not a last address: 1000 allows users 0 to 999. An unlisted family gets 0, so every
// address is refused.
uint32_t ControllerCapacity(uint8_t family, uint32_t serverUsers) {
  if (family <= 2) return 5000;
  if (In(family, {5, 6, 8, 15, 17, 19})) return 10000;
  if (family == 9) return 1000;
  if (In(family, {10, 11, 16})) return 1024;
  if (In(family, {20, 21})) return 3072;
  if (In(family, {3, 4, 7, 12, 13, 18, 22})) return serverUsers;
  return 0;
}

bool ControllerModel::Handles(uint8_t code) {
  switch (code) {
    case 0x12: case 0x14: case 0x1A: case 0x20: case 0x24: case 0x26: case 0x27: case 0x29: case 0x8A:
    case 0x57: case 0x83: case 0x86: case 0x89: case 0xA4:
    case 0x23: case 0x28: case 0x2A: case 0x2B: case 0x2C: case 0x2E: case 0x32: case 0x4D: case 0x88:
    case 0x33: case 0x87: case 0x8B:
    case 0x1D: case 0x5D:
      return true;
    default:
      return false;
  }
}

std::vector<uint8_t> ControllerModel::Run(uint8_t family, uint8_t ctlCode, uint32_t serverUsers,
                                          const std::vector<uint8_t>& body, int& status,
                                          bool& handled) {
  handled = true;
  // A controller that is off line or set to a wrong status takes nothing in.
  if (settings.offline) {
    status = 0;
    return {};
  }
  // Status 0 can be forced too; only a negative value means none is set.
  if (settings.forcedStatus >= 0) {
    status = settings.forcedStatus;
    return {};
  }
  status = 2;  // refused: a malformed body or an address the controller does not have
  if (body.size() < 2) return {};
  // Must come before the switch, because families 13 and 22 share codes with other groups: a
  // 6-byte 0x2E for family 13 sets one user here, while other 0x2E bodies go to SettingsCommand.
  if (std::vector<uint8_t> data; AntiPassbackCommand(family, body, status, data)) return data;
  // 0x2B 00 01 after the address reads a begin date; 0x2B with four zero bytes resets them.
  const bool beginDateRead = body[1] == 0x2B && body.size() == 6 && body[4] == 0 && body[5] == 1;
  if (body[1] == 0x1D || body[1] == 0x5D || beginDateRead) {
    return UserReadCommand(family, body, status);
  }
  switch (body[1]) {
    case 0x24:
      return Query(family, ctlCode, body[0], body, status);
    case 0x12:
      if (body.size() == 5) return MemoryCommand(family, serverUsers, body, status);
      return Query(family, ctlCode, body[0], body, status);
    case 0x20: case 0x27: case 0x86: case 0xA4:
      return MemoryCommand(family, serverUsers, body, status);
    case 0x23: case 0x28: case 0x2A: case 0x2B: case 0x2C: case 0x2E: case 0x32: case 0x4D: case 0x88:
      handled = SettingsCommand(family, body, status);
      return {};
    case 0x33: case 0x87: case 0x8B:
      return UserCommand(family, serverUsers, body, status);
    default:
      // Also receives 0x14, 0x1A and 0x8A when the anti-passback step did not claim them;
      // CardCommand leaves those at status 2.
      return CardCommand(family, ctlCode, serverUsers, body, status);
  }
}

uint8_t ControllerModel::Door(int index, uint8_t node) const {
  return settings.doorsSet ? settings.doors[static_cast<size_t>(index)] : node;
}

// All or nothing: two bytes at 0xFFFE fit, at 0xFFFF they are refused before any memory is
// allocated.
bool ControllerModel::WriteMemory(uint32_t address, const uint8_t* data, size_t count) {
  if (address + count > kMemorySize) return false;
  if (m_memory.empty()) m_memory.assign(kMemorySize, 0);
  std::memcpy(m_memory.data() + address, data, count);
  return true;
}

// Replaces any earlier record at `address`. `cardLowAt` must lie inside the record; misstoring
// turns a low byte of 0x34 into 0x35.
void ControllerModel::StoreUser(uint32_t address, std::vector<uint8_t> record, size_t cardLowAt) {
  if (settings.misstores) record[cardLowAt] ^= 0x01;
  m_users[address] = std::move(record);
}

// Sets one bit per user, low bit first: user 10 is bit 2 of byte 1. The map only grows, and the
// "inside" bits stay as they are.
void ControllerModel::SetAntiPassbackRange(uint32_t first, uint32_t last) {
  if (m_antiPassback.size() < last / 8 + 1) m_antiPassback.resize(last / 8 + 1, 0);
  for (uint32_t u = first; u <= last; ++u) m_antiPassback[u / 8] |= static_cast<uint8_t>(1u << (u % 8));
}

}  // namespace vigil::sim
