// Single users as a user's own download sends them: 0x33 (a user of the 12- or 13-byte
// families, or of a family without a card download, with its site code and
// anti-passback byte), 0x8B (a user of families 18 and
// 22 with a begin date and a daily time window) and the read-back 0x87 of the same
// families, which answers with the record as the controller keeps it.
#include "sim_controller.h"

namespace vigil::sim {

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}

constexpr size_t kBatchRecord = 26;

}  // namespace

std::vector<uint8_t> ControllerModel::UserCommand(uint8_t family, uint32_t serverUsers,
                                                  const std::vector<uint8_t>& body,
                                                  int& status) {
  const RecordLayout layout = LayoutOfFamily(family);
  // A family without a card download still takes single users in layout B.
  const bool layoutB = layout == RecordLayout::Record12 || layout == RecordLayout::None;
  const uint32_t capacity = layout == RecordLayout::None ? serverUsers : ControllerCapacity(family, serverUsers);
  const auto at = [&](size_t k) { return body.begin() + static_cast<long>(k); };
  switch (body[1]) {
    case 0x33: {
      if (body.size() != 19 || Word(body, 2) >= capacity) return {};
      const uint32_t address = Word(body, 2);
      if (layout == RecordLayout::Record13) {
        // Layout A: the 13-byte record itself, then a zero byte.
        StoreUser(address, {at(4), at(17)}, 3);
      } else if (layoutB) {
        // Layout B: the site code, then the 12-byte record with byte 4 in the slot byte.
        StoreUser(address, {at(6), at(18)}, 3);
        m_userSiteCodes[address] = static_cast<uint16_t>(Word(body, 4));
      } else {
        return {};
      }
      m_userFlags[address] = body[18];
      status = 1;
      return {};
    }
    case 0x8B: {
      if (layout != RecordLayout::Batch26 || body.size() != 36 || body[2] != 0x57) return {};
      const uint32_t address = static_cast<uint32_t>(body[3] << 16 | body[4] << 8 | body[5]);
      if (address >= capacity) return {};
      // Kept as a counted 0x83 record (without the second zone and level byte), the
      // begin date and the times of day apart.
      std::vector<uint8_t> record{static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
      record.insert(record.end(), at(6), at(22));   // card, PIN, mode, zone, door mask
      record.insert(record.end(), at(27), at(30));  // end date
      record.resize(kBatchRecord, 0);
      StoreUser(address, record, 9);
      std::vector<uint8_t> window(at(22), at(25));  // begin date
      window.insert(window.end(), {body[25], body[26], body[30], body[31]});
      m_userWindows[address] = window;
      status = 4;
      return {};
    }
    case 0x87: {
      if (layout != RecordLayout::Batch26 || body.size() != 5 || body[4] != 0x01) return {};
      const uint32_t address = Word(body, 2);
      if (address >= capacity) return {};
      // Reply byte 3 echoes the 0x01, the record follows from its card bytes on; an empty
      // place reads as zeros.
      std::vector<uint8_t> data{0x01};
      const auto it = m_users.find(address);
      if (it == m_users.end()) data.resize(kBatchRecord - 1, 0);
      else data.insert(data.end(), it->second.begin() + 2, it->second.end());
      status = 3;
      return data;
    }
    default:
      return {};
  }
}

}  // namespace vigil::sim
