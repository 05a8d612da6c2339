// Parameter memory of the controller: reads (0x12 with an address) and writes (0x20 with
// a 16-bit address, 0xA4 with a 32-bit one), and the anti-passback resets that take no
// memory address (0x27 the whole table, 0x86 0x01 a user range).
#include <algorithm>

#include "sim_controller.h"

namespace vigil::sim {

std::vector<uint8_t> ControllerModel::MemoryCommand(uint8_t family, uint32_t serverUsers,
                                                    const std::vector<uint8_t>& body,
                                                    int& status) {
  const uint8_t code = body[1];
  if (code == 0x27) {
    if (body.size() != 2) return {};
    ++m_wholeTableResets;
    if (family == 13) ResetAntiPassbackUsers(0, 14999);
    status = 1;
    return {};
  }
  if (code == 0x86) {
    if (body.size() != 7 || body[2] != 0x01) return {};
    const uint32_t first = static_cast<uint32_t>(body[3] << 8 | body[4]);
    const uint32_t last = static_cast<uint32_t>(body[5] << 8 | body[6]);
    if (first > last || last >= ControllerCapacity(family, serverUsers)) return {};
    SetAntiPassbackRange(first, last);
    status = 1;
    return {};
  }
  if (code == 0xA4) {
    if (body.size() < 8) return {};
    const uint32_t address = static_cast<uint32_t>(body[2] << 24 | body[3] << 16 | body[4] << 8 | body[5]);
    const size_t n = body[7];
    if (body.size() == 8) {
      // The short form sets the n bytes itself.
      const std::vector<uint8_t> ones(n, 0xFF);
      if (!WriteMemory(address, ones.data(), n)) return {};
    } else {
      if (body.size() != 136 || n > 128 || !WriteMemory(address, body.data() + 8, n)) return {};
    }
    status = 1;
    return {};
  }
  if (body.size() < 5) return {};
  const uint32_t address = static_cast<uint32_t>(body[2] << 8 | body[3]);
  const size_t n = body[4];
  if (code == 0x12) {
    if (address + n > kMemorySize) return {};
    std::vector<uint8_t> data{static_cast<uint8_t>(n)};
    for (size_t i = 0; i < n; ++i) data.push_back(m_memory.empty() ? 0 : m_memory[address + i]);
    status = 3;
    return data;
  }
  // 0x20: the data bytes follow the count; a longer body carries padding.
  if (body.size() < 5 + n || !WriteMemory(address, body.data() + 5, n)) return {};
  if (family == 9 && n == 5 && address >= 0x0080 && address < 0x1480) {
    const uint32_t offset = address - 0x0080;
    const uint32_t page = offset / 128, slot = offset % 128;
    if (slot % 5 == 0 && slot / 5 < 25) m_users[page * 25 + slot / 5];
  }
  status = 4;
  return {};
}

}  // namespace vigil::sim
