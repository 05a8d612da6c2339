// The anti-passback reset of the card download: the bits of the user range are set in
// the controller before the card records go out. Memory-mapped families keep one bit
// per user (bit u mod 8 of byte u div 8 of their area); whole bytes are written
// directly, partial bytes at the ends of the range are read, changed and written back;
// a write never crosses a page boundary.
#include <algorithm>

#include "link/download/card_download.h"
#include "link/download/download_bytes.h"
#include "link/download/download_progress.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kAntiPassbackPhaseText = 10026;
// Where the step bar stands through the phase.
constexpr int kAntiPassbackMark = 20;

CommandRule AntiPassbackRule() { return CommandRule({1, 3, 4}, ReadsStatusOnly(), 3, 100, ":Update Inti-passback"); }

}  // namespace

int CardDownload::ResetAntiPassback() {
  m_ctx.progress.SetPhase(LoadResString(kAntiPassbackPhaseText));
  // The bar stands still through this phase at its mark of 20 (full where its range
  // ends at 20 or below, a last user below about 2,600).
  m_ctx.progress.SetStepRange(0, static_cast<int>(m_last / 256 + m_last / 250));
  m_ctx.progress.SetStepPos(kAntiPassbackMark);
  if (!HasUsers()) return kContinue;
  switch (m_family) {
    case 9:
      return ResetAntiPassbackBits(0x1480, 16);
    case 10: case 11: case 16:
      return ResetAntiPassbackBits(0x2180, 32);
    case 20: case 21:
      return ResetAntiPassbackBits(0x6280, 32);
    case 18:
      return ResetAntiPassbackFamily18();
    case 22: {
      std::vector<uint8_t> body{m_node, 0x86, 0x01};
      Put16(body, m_first);
      Put16(body, m_last);
      return Send(body, AntiPassbackRule()) ? kContinue : kCancelled;
    }
    default:
      return Send({m_node, 0x27}, AntiPassbackRule()) ? kContinue : kCancelled;
  }
}

int CardDownload::ResetAntiPassbackBits(uint32_t start, uint32_t page) {
  for (uint32_t u = m_first; u <= m_last;) {
    const uint32_t remaining = m_last - u + 1, bit = u % 8, index = u / 8;
    const uint32_t address = start + index;
    std::vector<uint8_t> data;
    uint32_t covered;
    if (bit == 0 && remaining >= 8) {
      const uint32_t n = std::min(page - index % page, remaining / 8);
      data.assign(n, 0xFF);
      covered = std::min(8 * n, remaining);
    } else {
      const uint32_t n = std::min(page - index % page, (remaining + 7) / 8);
      const uint32_t users = std::min(8 * n - bit, remaining);
      std::vector<uint8_t> read{m_node, 0x12};
      Put16(read, address);
      read.push_back(static_cast<uint8_t>(n));
      CommandRule rule = AntiPassbackRule();
      rule.reads = ReadsThrough(3 + n);  // the bytes read are 4 to 3 + n
      // Nothing is written back before the read succeeds.
      if (!Send(read, rule)) return kCancelled;
      data.assign(m_sender.Reply() + 4, m_sender.Reply() + 4 + n);
      for (uint32_t k = bit; k < bit + users; ++k) data[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
      covered = 8 * n - bit;
    }
    std::vector<uint8_t> write{m_node, 0x20};
    Put16(write, address);
    write.push_back(static_cast<uint8_t>(data.size()));
    write.insert(write.end(), data.begin(), data.end());
    if (!Send(write, AntiPassbackRule())) return kCancelled;
    if (covered > m_last - u) break;
    u += covered;
  }
  return kContinue;
}

int CardDownload::ResetAntiPassbackFamily18() {
  for (uint32_t u = m_first; u <= m_last;) {
    const uint32_t remaining = m_last - u + 1, index = u / 8;
    const uint32_t address = 0x6000 + index;
    const uint32_t n = std::min(128 - index % 128, (remaining + 7) / 8);
    const bool whole = u % 8 == 0 && remaining >= 8;
    std::vector<uint8_t> body{m_node, 0xA4};
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(address >> shift));
    body.push_back(0x00);
    body.push_back(static_cast<uint8_t>(n));
    if (whole) body.insert(body.end(), 128, 0xFF);
    if (!Send(body, AntiPassbackRule())) return kCancelled;
    if (!whole) break;  // the short form covers the rest of the range
    const uint32_t covered = std::min(8 * n, remaining);
    if (covered > m_last - u) break;
    u += covered;
  }
  return kContinue;
}

}  // namespace vigil
