// The phases after the card records: door maps of the users with their own door-group
// set (families 3 to 8, 12, 13, 15, 17, 19), the site-code map that the records refer
// to (families 0 to 9), and the validity periods of recent family 10 controllers.
#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/download/card_download.h"
#include "link/download/download_bytes.h"
#include "link/download/download_families.h"
#include "link/download/download_progress.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kSiteCodePhaseText = 10025;
constexpr uint32_t kDoorMapUserLimit = 50000;

int SiteCodeCount(uint8_t family) {
  if (family == 3 || family == 4 || family == 7 || family == 8) return 200;
  if (family <= 6) return 100;  // 0, 1, 2, 5, 6
  if (family == 9) return 48;
  return 0;
}

}  // namespace

bool CardDownload::IsPanelFamily(uint8_t family) { return family == 3 || family == 4 || family == 13; }

bool CardDownload::SendsDoorMapsLater(uint8_t family) { return IsPanelFamily(family) || IsOneDoorController(family); }

int CardDownload::SendDoorMaps() {
  if (!SendsDoorMapsLater(m_family)) return kContinue;
  m_ctx.progress.SetStepPos(40);
  m_sendsDoorMaps = static_cast<uint32_t>(m_ctx.store.m_nMaxUsers) <= kDoorMapUserLimit;
  if (m_sendsDoorMaps) return SendUsers(&CardDownload::SendDoorMapsOfRange, true);
  // Above 50,000 users the phase walks the range with its progress but sends no door
  // map, so a user it cannot read misses nothing.
  if (HasUsers()) SendReadAhead(&CardDownload::SendDoorMapsOfRange, m_first, m_last, false);
  m_missed.clear();
  return kContinue;
}

int CardDownload::SendDoorMapsOfRange(uint32_t from, uint32_t to) {
  const bool panel = IsPanelFamily(m_family);
  for (uint32_t u = from; u <= to;) {
    UserRecord rec;
    const bool readable = ReadUser(u, rec);
    m_ctx.progress.StepIt();
    if (u % 10 == 0) ShowUserProgress(u, "DoorMap");
    if (!readable || rec.doorGroup != 0xFF || !m_sendsDoorMaps) {
      ++u;
      continue;
    }
    if (panel) {
      m_rights.ForUser(rec, m_userSet);
      std::vector<uint8_t> body{m_node, 0x57};
      Put16(body, u);
      uint8_t bits[2] = {0, 0};
      for (int i = 0; i < 16; ++i) {
        if (m_rights.Permitted(m_panelDoors[i])) bits[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
      }
      body.push_back(bits[0]);
      body.push_back(bits[1]);
      for (int i = 0; i < 16; ++i) body.push_back(m_rights.OwnZone(m_panelDoors[i]));
      if (!Send(body, CommandRule({1}, ReadsStatusOnly(), 3, 100))) return kFailed;
      ++u;
      continue;
    }
    // A 0x29 batch of the following users with their own set, each record's door group
    // and zone taken from the user's rights at this controller's door.
    std::vector<uint8_t> body{m_node, 0x29, static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u), 0};
    uint8_t count = 0;
    for (; count < 13 && u <= to; ++u, ++count) {
      if (count > 0) {
        if (!ReadUser(u, rec) || rec.doorGroup != 0xFF) break;
        m_ctx.progress.StepIt();
      }
      m_rights.ForUser(rec, m_userSet);
      UserRecord mapped = rec;
      mapped.doorGroup = m_rights.Permitted(m_ownDoor) ? 0xFF : 0xFE;
      mapped.timeZone = m_rights.OwnZone(m_ownDoor);
      AppendRecord29(body, m_family, mapped, SlotOf(rec));
    }
    body[4] = count;
    if (!Send(body, CommandRule({1}, ReadsStatusOnly(), 1, 0))) return kFailed;
  }
  return kContinue;
}

int CardDownload::SendSiteCodes() {
  const int count = SiteCodeCount(m_family);
  if (count == 0) return kContinue;
  m_ctx.progress.SetStepRange(0, 100);
  m_ctx.progress.SetStepPos(0);
  const CommandRule rule({1, 4}, ReadsStatusOnly(), 3, 100, ":Download Site Code Map");
  for (int k = 0; k < count; k += 4) {
    m_ctx.progress.SetPhase(LoadResString(kSiteCodePhaseText) + wxString::Format("  %03d", k));
    m_ctx.progress.StepIt();
    std::vector<uint8_t> body{m_node};
    if (m_family == 9) {
      body.push_back(0x20);
      Put16(body, static_cast<uint32_t>(0x0020 + 2 * k));
      body.push_back(8);
      for (int i = 0; i < 4; ++i) Put16(body, m_siteCodes.Code(k + i));
    } else {
      body.push_back(0x26);
      body.push_back(static_cast<uint8_t>(k));
      body.push_back(4);
      for (int i = 0; i < 4; ++i) {
        Put16(body, m_siteCodes.Code(k + i));
        body.insert(body.end(), 8, 0);
      }
    }
    if (!Send(body, rule)) return kCancelled;
  }
  return kContinue;
}

int CardDownload::SendValidityPeriods() {
  if (m_family != 10 || (m_infoCode != 0x81 && m_infoCode != 0x88) || m_firmware < 0x74) return kContinue;
  return SendUsers(&CardDownload::SendValidityRange, false);
}

int CardDownload::SendValidityRange(uint32_t from, uint32_t to) {
  const CommandRule rule({4}, ReadsStatusOnly(), 1, 0, ":Setup Datetime Perial");
  for (uint32_t u = from; u <= to;) {
    ShowUserProgress(u, "");
    const uint32_t wanted = std::min(8 - u % 8, to - u + 1);
    std::vector<uint8_t> dates;
    // The write covers consecutive users: it ends before a user that cannot be read,
    // which keeps the dates the controller has.
    for (uint32_t j = 0; j < wanted; ++j) {
      UserRecord rec;
      if (!ReadUser(u + j, rec)) break;
      Put16(dates, PackValidityDate(rec.beginYear, rec.beginMonth, rec.beginDay));
      Put16(dates, PackValidityDate(rec.endYear, rec.endMonth, rec.endDay));
    }
    const uint32_t n = static_cast<uint32_t>(dates.size() / 4);
    if (n > 0) {
      std::vector<uint8_t> body{m_node, 0x20};
      Put16(body, 0x3900 + 4 * u);
      body.push_back(static_cast<uint8_t>(4 * n));
      body.insert(body.end(), dates.begin(), dates.end());
      body.resize(37, 0);
      if (!Send(body, rule)) return kCancelled;
    }
    u += n == wanted ? n : n + 1;  // past the unreadable user as well
  }
  return kContinue;
}

}  // namespace vigil
