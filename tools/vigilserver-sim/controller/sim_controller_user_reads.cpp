// The reads of a controller's own user table that the reader card data command makes:
// the site table (0x5D, four entries of 10 bytes from an index), one user (0x1D: the
// 13-byte record of families 12, 13, 15, 17, 19 or the 12-byte record of families 0 to
// 8, whose byte 4 is the user's site index) and on family 22 a user's begin date (0x2B
// with its read form).
#include "sim_controller.h"

namespace vigil::sim {

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}

constexpr size_t kSiteIndexAt = 4;  // in a 12-byte record

}  // namespace

uint16_t ControllerModel::SiteCodeAt(size_t index) const {
  // The site-code map where the card download set it; else the site code that a single
  // user brought with this index.
  if (m_siteCodes[index] != 0) return m_siteCodes[index];
  for (const auto& [address, code] : m_userSiteCodes) {
    const auto it = m_users.find(address);
    if (it != m_users.end() && it->second.size() > kSiteIndexAt && it->second[kSiteIndexAt] == index) return code;
  }
  return 0;
}

std::vector<uint8_t> ControllerModel::UserReadCommand(uint8_t family, const std::vector<uint8_t>& body,
                                                      int& status) {
  const RecordLayout layout = LayoutOfFamily(family);
  switch (body[1]) {
    case 0x5D: {
      if (body.size() != 4 || body[3] != 4 || body[2] + 4u > kSiteCodes) return {};
      // Reply byte 4 + 10k holds entry k: data byte 1 + 10k.
      std::vector<uint8_t> data(41, 0);
      for (size_t k = 0; k < 4; ++k) {
        const uint16_t code = SiteCodeAt(body[2] + k);
        data[1 + 10 * k] = static_cast<uint8_t>(code >> 8);
        data[2 + 10 * k] = static_cast<uint8_t>(code);
      }
      status = 3;
      return data;
    }
    case 0x1D: {
      if (body.size() != 5 || body[4] != 0x01) return {};
      if (layout != RecordLayout::Record12 && layout != RecordLayout::Record13) return {};
      std::vector<uint8_t> data{0x01};
      const auto it = m_users.find(Word(body, 2));
      if (it == m_users.end()) data.resize(layout == RecordLayout::Record12 ? 13 : 14, 0);
      else data.insert(data.end(), it->second.begin(), it->second.end());
      status = 3;
      return data;
    }
    case 0x2B: {
      if (family != 22 || body.size() != 6 || body[4] != 0 || body[5] != 1) return {};
      // Reply bytes 3 to 5: year - 2000, month, day.
      const auto it = m_startDates.find(Word(body, 2));
      std::vector<uint8_t> data(3, 0);
      if (it != m_startDates.end()) std::copy(it->second.begin(), it->second.begin() + 3, data.begin());
      status = 3;
      return data;
    }
    default:
      return {};
  }
}

}  // namespace vigil::sim
