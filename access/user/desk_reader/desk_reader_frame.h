#pragma once
// The desk card reader's input: 33-byte reports (byte 0 the report id, byte 1 the count
// n of data bytes, then the data) carrying card numbers as text between STX (0x02) and
// ETX (0x03): upper-case hexadecimal digits, of which at most 16 are read; bits 16-31 of
// the value are the site, bits 0-15 the code. A text may be split over reports.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

constexpr size_t kDeskReportBytes = 33;

struct DeskCard {
  uint16_t site = 0;
  uint16_t code = 0;
  uint32_t Number() const { return uint32_t(site) << 16 | code; }
  bool operator==(const DeskCard&) const = default;
};

// The editor's card fields for a card read at the desk: site and code in decimal, or
// with `abaNumber` the site "0" and the code the 32-bit number.
void DeskCardFieldTexts(const DeskCard& card, bool abaNumber, wxString& site, wxString& code);

// Collects the characters of one card text across reports. The collection holds 31
// characters: a text that grows past them is no card of this reader and is dropped
// whole at its ETX; the next STX starts afresh. A text without a leading hexadecimal
// digit (noise, an empty STX ETX) gives no card.
class DeskReaderFrameParser {
 public:
  static constexpr size_t kTextChars = 31;

  // Feeds one report of `length` bytes; cards completed by it are appended to `cards`.
  // A count n larger than the report carries is cut to what it carries.
  void FeedReport(const uint8_t* report, size_t length, std::vector<DeskCard>& cards);

 private:
  void EndText(std::vector<DeskCard>& cards);

  char m_text[kTextChars] = {};
  size_t m_length = 0;
  bool m_overlong = false;
};

}  // namespace vigil
