// The user table of the controller: card records (0x29 batches of 12- or 13-byte records
// or one user with its door's rights, 0x83 single users or counted 26-byte records),
// door maps (0x57), the per-door zones of a user (0x89) and the site-code map (0x26).
#include "sim_controller.h"

namespace vigil::sim {

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace

std::vector<uint8_t> ControllerModel::CardCommand(uint8_t family, uint8_t ctlCode,
                                                  uint32_t serverUsers,
                                                  const std::vector<uint8_t>& body,
                                                  int& status) {
  const RecordLayout layout = LayoutOfFamily(family);
  uint32_t capacity = ControllerCapacity(family, serverUsers);
  if (layout == RecordLayout::Single83 && (ctlCode == 0x37 || ctlCode == 0x38)) capacity = 6144;
  const auto begin = [&](size_t at) { return body.begin() + static_cast<long>(at); };
  switch (body[1]) {
    case 0x29: {
      if (layout != RecordLayout::Record12 && layout != RecordLayout::Record13) return {};
      if (body.size() < 5) return {};
      const size_t size = layout == RecordLayout::Record12 ? 12 : 13;
      const uint32_t first = Word(body, 2);
      const size_t count = body[4];
      // The one-user form of the 12-byte families carries the level once more.
      const bool oneUserForm = layout == RecordLayout::Record12 && count == 1 && body.size() == 18;
      if (count == 0 || (body.size() != 5 + size * count && !oneUserForm) || first + count > capacity) return {};
      for (size_t i = 0; i < count; ++i) {
        StoreUser(first + static_cast<uint32_t>(i), {begin(5 + size * i), begin(5 + size * (i + 1))}, 3);
      }
      status = 1;
      return {};
    }
    case 0x83: {
      // Family 9 takes single users this way besides its card memory.
      if (layout == RecordLayout::Single83 || layout == RecordLayout::Memory5) {
        if (body.size() != 13 || Word(body, 2) >= capacity) return {};
        StoreUser(Word(body, 2), {begin(2), body.end()}, 5);
        status = 4;
        return {};
      }
      if (layout != RecordLayout::Batch26 || body.size() < 3) return {};
      const size_t count = body[2];
      if (count == 0 || count > 8 || body.size() != 3 + 26 * count) return {};
      for (size_t i = 0; i < count; ++i) {
        if (Word(body, 3 + 26 * i) >= capacity) return {};
      }
      for (size_t i = 0; i < count; ++i) {
        StoreUser(Word(body, 3 + 26 * i), {begin(3 + 26 * i), begin(3 + 26 * (i + 1))}, 9);
      }
      status = 4;
      return {};
    }
    case 0x57:
      if (body.size() != 22 || Word(body, 2) >= capacity) return {};
      m_doorMaps[Word(body, 2)].assign(begin(4), body.end());
      status = 1;
      return {};
    case 0x89: {
      if (body.size() != 24 || body[2] != 0x01 || body[6] != 0 || body[7] != 0x01) return {};
      const uint32_t user = static_cast<uint32_t>(body[3] << 16 | body[4] << 8 | body[5]);
      if (user >= capacity) return {};
      m_userZones[user].assign(begin(8), body.end());
      status = 4;
      return {};
    }
    case 0x26: {
      if (body.size() != 44 || body[3] != 4 || body[2] + 4 > kSiteCodes) return {};
      for (size_t i = 0; i < 4; ++i) m_siteCodes[body[2] + i] = static_cast<uint16_t>(Word(body, 4 + 10 * i));
      status = 1;
      return {};
    }
    default:
      return {};
  }
}

}  // namespace vigil::sim
