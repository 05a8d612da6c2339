// The card records of the card download: one command per user for the families that
// take one (family 9 writes the card memory, families 10, 11, 16, 20 and 21 use 0x83),
// counted 0x83 batches of up to 8 users (families 18, 22), and 0x29 batches of up to 12
// users (3 for families 0 to 2). Every readable address of the range goes out; an
// unreadable one is skipped, and read again after the range.
#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"

namespace vigil {

namespace {

CommandRule CardRule() { return CommandRule({1, 3, 4}, ReadsStatusOnly(), 3, 100); }

// The families whose card records carry the user's door rights (the 0x29 records carry
// his door group instead).
bool CarriesDoorRights(uint8_t family) {
  switch (family) {
    case 9: case 10: case 11: case 16: case 18: case 20: case 21: case 22: return true;
    default: return false;
  }
}

}  // namespace

uint8_t CardDownload::SlotOf(const UserRecord& rec) { return m_siteCodes.Slot(rec.reserved4, rec.tag1); }

int CardDownload::SendCards() {
  m_ctx.progress.SetStepRange(0, 500);
  m_ctx.progress.SetStepPos(20);
  m_phaseStart = std::time(nullptr);
  m_ctx.progress.SetStepPos(40);
  m_siteCodes = SiteCodeTable();
  // A user whose set cannot be read is not sent at all: his record names door group 255,
  // whose set would then never follow it.
  return SendUsers(&CardDownload::SendCardRange, CarriesDoorRights(m_family) || SendsDoorMapsLater(m_family));
}

int CardDownload::SendCardRange(uint32_t from, uint32_t to) {
  m_refreshedAt = 0;
  for (uint32_t u = from; u <= to;) {
    UserRecord rec;
    const bool readable = ReadUser(u, rec);
    m_ctx.progress.StepIt();
    if (u > m_refreshedAt + 10) {
      ShowUserProgress(u, "");
      m_refreshedAt = u;
    }
    if (!readable) {
      ++u;
      continue;
    }
    int step;
    switch (m_family) {
      case 9: {
        m_rights.ForUser(rec, m_userSet);
        step = Send(CardMemoryWrite(m_node, u, rec, SlotOf(rec), m_rights.Permitted(m_doors[0])), CardRule())
                   ? kContinue : kCancelled;
        ++u;
        break;
      }
      case 10: case 11: case 16: case 20: case 21: {
        m_rights.ForUser(rec, m_userSet);
        const bool d0 = m_rights.Permitted(m_doors[0]), d1 = m_rights.Permitted(m_doors[1]);
        step = Send(SingleUserCommand(m_node, u, rec, d0, d1), CardRule()) ? kContinue : kCancelled;
        ++u;
        break;
      }
      case 18: case 22:
        step = SendBatch26(u, rec, to);
        break;
      default:
        step = SendBatch29(u, rec, to);
        break;
    }
    if (step != kContinue) return step;
  }
  return kContinue;
}

// Up to 8 consecutive readable users up to `last`, the first being `first` (the user at
// `u`); `u` moves past the last one carried.
int CardDownload::SendBatch26(uint32_t& u, const UserRecord& first, uint32_t last) {
  const bool zoneCommands = m_family == 22 && m_infoCode == kCtlCodeWiegandSubNodes;
  const int doorCount = zoneCommands ? 16 : 4;
  std::vector<uint8_t> body{m_node, 0x83, 0};
  uint8_t count = 0;
  for (; count < 8 && u <= last; ++u, ++count) {
    UserRecord rec = first;
    if (count > 0 && !ReadUser(u, rec)) break;
    m_rights.ForUser(rec, m_userSet);
    if (zoneCommands && rec.doorGroup == 0xFF) {
      std::vector<uint8_t> zones{m_node, 0x89, 0x01, static_cast<uint8_t>(u >> 16),
                                 static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u), 0x00, 0x01};
      for (int i = 0; i < 16; ++i) zones.push_back(m_rights.OwnZone(m_doors[i]) & 0x3F);
      if (!Send(zones, CommandRule({4}, ReadsStatusOnly(), 3, 100, ":Check the SFlash Memory Size"))) return kCancelled;
    }
    AppendRecord26(body, u, rec, m_rights, m_doors, doorCount);
  }
  body[2] = count;
  return Send(body, CardRule()) ? kContinue : kCancelled;
}

// Consecutive users up to `last` in one 0x29 command, the first being `first` (the user
// at `u`); `u` moves past the last one carried.
int CardDownload::SendBatch29(uint32_t& u, const UserRecord& first, uint32_t last) {
  const size_t limit = m_family <= 2 ? 3 : 12;
  const bool endBeforeOwnSet = m_family >= 5 && m_family <= 8;
  const bool ownSetAlone = m_family >= 5 && m_family != 13;  // 5 to 8, 12, 15, 17, 19
  std::vector<uint8_t> body{m_node, 0x29, static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u), 0};
  AppendRecord29(body, m_family, first, SlotOf(first));
  size_t count = 1;
  ++u;
  if (!(ownSetAlone && first.doorGroup == 0xFF)) {
    for (; count < limit && u <= last; ++u, ++count) {
      UserRecord rec;
      if (!ReadUser(u, rec)) break;
      m_ctx.progress.StepIt();
      if (endBeforeOwnSet && rec.doorGroup == 0xFF) break;
      AppendRecord29(body, m_family, rec, SlotOf(rec));
    }
  }
  body[4] = static_cast<uint8_t>(count);
  return Send(body, CardRule()) ? kContinue : kCancelled;
}

}  // namespace vigil
