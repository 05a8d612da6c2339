/*
 * Collects the text between STX and ETX byte by byte, across reports, and decodes it into a card
 * at the ETX.
 */
#include "access/user/desk_reader/desk_reader_frame.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr size_t kMaxDigits = 16;

// Lower-case letters count as no digit and so end the number.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void DeskCardFieldTexts(const DeskCard& card, bool abaNumber, wxString& site, wxString& code) {
  if (abaNumber) {
    site = "0";
    code = wxString::Format("%u", card.Number());
  } else {
    site = wxString::Format("%u", unsigned(card.site));
    code = wxString::Format("%u", unsigned(card.code));
  }
}

void DeskReaderFrameParser::FeedReport(const uint8_t* report, size_t length, std::vector<DeskCard>& cards) {
  if (length < 2) return;
  // Two bytes are header: a 33-byte report claiming 40 data bytes yields 31.
  const size_t count = std::min<size_t>(report[1], length - 2);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = report[2 + i];
    if (byte == kStx) {
      m_length = 0;
      m_overlong = false;
    } else if (byte == kEtx) {
      EndText(cards);
    } else if (m_length < kTextChars) {
      m_text[m_length++] = char(byte);
    } else {
      m_overlong = true;
    }
  }
}

void DeskReaderFrameParser::EndText(std::vector<DeskCard>& cards) {
  // The state is copied and cleared first, so every return below leaves the parser ready for the
  // next text.
  const bool overlong = m_overlong;
  const size_t length = m_length;
  m_length = 0;
  m_overlong = false;
  if (overlong) return;
  uint64_t value = 0;
  size_t digits = 0;
  for (; digits < std::min(length, kMaxDigits); ++digits) {
    const int digit = HexDigit(m_text[digits]);
    if (digit < 0) break;
    value = value << 4 | uint64_t(digit);
  }
  if (digits == 0) return;
  // Sixteen digits just fill the 64-bit value, of which the low 32 bits are kept: "12345678" gives
  // site 4660 (0x1234) and code 22136 (0x5678).
  cards.push_back(DeskCard{uint16_t(value >> 16), uint16_t(value)});
}

}  // namespace vigil
