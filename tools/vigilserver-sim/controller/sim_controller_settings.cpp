// The controller's settings besides its users: the clock (0x23, 0x28), access time
// zones (0x2A), door groups (0x32 clears, 0x2B sets one), holidays (0x2C pairs or the
// 0xF1 bitmap), aliases and start dates (0x4D; extended 0x2E and 0x2B on family 22)
// and the validity dates of family 21 (0x88 0x01).
#include "sim_controller.h"

namespace vigil::sim {

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace

bool ControllerModel::SettingsCommand(uint8_t family, const std::vector<uint8_t>& body, int& status) {
  const auto from = [&](size_t at) { return std::vector<uint8_t>(body.begin() + static_cast<long>(at), body.end()); };
  const uint8_t code = body[1];
  if (family == 22 && (code == 0x2E || code == 0x2B)) {
    // Extended alias and start-date commands; four zero bytes reset the table.
    if (body.size() == 6 && body[2] == 0 && body[3] == 0 && body[4] == 0 && body[5] == 0) {
      if (code == 0x2E) m_aliases.clear(), ++m_aliasResets;
      else m_startDates.clear(), ++m_dateResets;
    } else if (code == 0x2E && body.size() == 22 && body[2] == 0 && body[5] == 1) {
      m_aliases[Word(body, 3)] = from(6);
    } else if (code == 0x2B && body.size() == 9 && body[4] == 0 && body[5] == 1) {
      m_startDates[Word(body, 2)] = from(6);
    } else {
      return false;
    }
    status = 4;
    return true;
  }
  switch (code) {
    case 0x23: case 0x28:
      if (body.size() != 9) return false;
      m_clock = from(2);
      break;
    case 0x2A:
      if (body.size() != 34 || body[2] >= 64 || body[3] != 1) return false;
      m_timeZones[body[2]] = from(4);
      break;
    case 0x32:
      if (body.size() != 2) return false;
      m_doorGroups.clear();
      ++m_doorGroupClears;
      break;
    case 0x2B:
      if (body.size() != 38 || body[3] != 1) return false;
      m_doorGroups[body[2]] = from(4);
      break;
    case 0x2C:
      if (body.size() == 51 && body[2] == 0xF1) {
        m_holidayBitmap = from(3);
      } else {
        const size_t k = body.size() > 3 ? body[2] : 0, n = body.size() > 3 ? body[3] : 0;
        if (body.size() != 4 + 2 * n || k + n > 120) return false;
        m_holidays.resize(240, 0);
        std::copy(body.begin() + 4, body.end(), m_holidays.begin() + static_cast<long>(2 * k));
      }
      break;
    case 0x4D:
      if (body.size() != 18 || body[4] != 1) return false;
      m_aliases[Word(body, 2)].assign(body.begin() + 5, body.begin() + 16);
      m_startDates[Word(body, 2)] = from(16);
      break;
    case 0x88:
      if (body.size() != 15 || body[2] != 0x01 || body[5] != 0 || body[6] != 1) return false;
      m_userDates[Word(body, 3)].assign(body.begin() + 7, body.begin() + 13);
      break;
    default:
      return false;
  }
  status = 1;
  return true;
}

}  // namespace vigil::sim
