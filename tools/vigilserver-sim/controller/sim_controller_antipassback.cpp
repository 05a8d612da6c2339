// The anti-passback map of the controllers that keep one per user address (families 13
// and 22): two bitmaps of 15000 users, "inside" (map 0) and "initial" (map 1), read in
// chunks, set one user at a time and reset; family 13 also reports its parking counts.
// Map 1 is the same bitmap the card download's range reset sets.

#include "sim_controller.h"

namespace vigil::sim {

namespace {

constexpr uint32_t kMapUsers = 15000;
constexpr size_t kMapBytes = kMapUsers / 8;
constexpr size_t kMaxChunk = 200;

bool Bit(const std::vector<uint8_t>& map, uint32_t u) { return map[u / 8] >> (u % 8) & 1; }

void PutBit(std::vector<uint8_t>& map, uint32_t u, bool on) {
  const auto mask = static_cast<uint8_t>(1u << (u % 8));
  map[u / 8] = on ? static_cast<uint8_t>(map[u / 8] | mask) : static_cast<uint8_t>(map[u / 8] & ~mask);
}

}  // namespace

void ControllerModel::SizeAntiPassbackMaps() {
  if (m_antiPassback.size() < kMapBytes) m_antiPassback.resize(kMapBytes, 0);
  if (m_apbInside.size() < kMapBytes) m_apbInside.resize(kMapBytes, 0);
}

void ControllerModel::ResetAntiPassbackUsers(uint32_t first, uint32_t last) {
  SizeAntiPassbackMaps();
  for (uint32_t u = first; u <= last; ++u) {
    PutBit(m_antiPassback, u, true);
    PutBit(m_apbInside, u, false);
  }
}

bool ControllerModel::SetAntiPassbackUser(uint32_t user, uint8_t state) {
  if (user >= kMapUsers || state > 2) return false;
  SizeAntiPassbackMaps();
  PutBit(m_apbInside, user, state == 1);
  PutBit(m_antiPassback, user, state == 2);
  return true;
}

bool ControllerModel::ReadAntiPassbackMap(uint32_t offset, size_t count, uint8_t map,
                                          std::vector<uint8_t>& data) {
  if (map > 1 || count == 0 || count > kMaxChunk || offset + count > kMapBytes) return false;
  SizeAntiPassbackMaps();
  const std::vector<uint8_t>& bits = map == 0 ? m_apbInside : m_antiPassback;
  data.insert(data.end(), bits.begin() + offset, bits.begin() + static_cast<long>(offset + count));
  return true;
}

bool ControllerModel::AntiPassbackCommand(uint8_t family, const std::vector<uint8_t>& body, int& status,
                                          std::vector<uint8_t>& data) {
  const uint8_t code = body[1];
  const size_t n = body.size();
  if (family == 13) {
    if (code == 0x14 && n == 2) {
      // Cards inside: the users the map counts inside; the model keeps no lot size, so
      // it reports no free spaces.
      SizeAntiPassbackMaps();
      uint32_t inside = 0;
      for (uint32_t u = 0; u < kMapUsers; ++u) inside += Bit(m_apbInside, u) && !Bit(m_antiPassback, u);
      data.assign(1 + 4 + 2 + 64, 0);
      data[3] = static_cast<uint8_t>(inside >> 8);
      data[4] = static_cast<uint8_t>(inside);
      status = 3;
      return true;
    }
    if (code == 0x1A && n == 7) {
      data = {body[4]};
      status = ReadAntiPassbackMap(static_cast<uint32_t>(body[2] << 8 | body[3]), body[4], body[5], data) ? 3 : 2;
      if (status != 3) data.clear();
      return true;
    }
    if (code == 0x2E && n == 6) {
      status = SetAntiPassbackUser(static_cast<uint32_t>(body[2] << 8 | body[3]), body[4]) ? 1 : 2;
      return true;
    }
    return false;
  }
  if (family != 22) return false;
  if (code == 0x8A && n == 9 && body[2] == 0x00) {
    const auto offset = static_cast<uint32_t>(body[3] << 16 | body[4] << 8 | body[5]);
    const auto count = static_cast<size_t>(body[6] << 8 | body[7]);
    status = ReadAntiPassbackMap(offset, count, body[8], data) ? 3 : 2;
    if (status != 3) data.clear();
    return true;
  }
  if (code == 0x8A && n == 7 && body[2] == 0x01) {
    status = SetAntiPassbackUser(static_cast<uint32_t>(body[3] << 16 | body[4] << 8 | body[5]), body[6]) ? 4 : 2;
    return true;
  }
  if (code == 0x86 && n == 8 && body[2] == 0x01 && body[7] == 0x01) {
    const auto first = static_cast<uint32_t>(body[3] << 8 | body[4]);
    const auto last = static_cast<uint32_t>(body[5] << 8 | body[6]);
    status = 2;
    if (first <= last && last < kMapUsers) {
      ResetAntiPassbackUsers(first, last);
      status = 4;
    }
    return true;
  }
  return false;
}

}  // namespace vigil::sim
