/*
 * Converts bytes to prefixed hex text and back, the decoding resting on HexToBytes.
 */
#include "link/hex_text.h"

#include "datastore/files/text_convert.h"

namespace vigil {

std::string HexTextFromBytes(const void* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::string text = "0x";
  text.reserve(2 + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    // High half first: byte 0xA5 gives 'A', then '5'.
    text.push_back(kDigits[p[i] >> 4]);
    text.push_back(kDigits[p[i] & 0xF]);
  }
  return text;
}

size_t DecodeHexText(std::string_view text, uint8_t* dest, size_t capacity) {
  // Text with nothing behind its prefix writes no bytes.
  if (text.size() <= 2) return 0;
  text.remove_prefix(2);
  // Two characters consumed for each byte written.
  return HexToBytes(text.data(), text.size(), dest, capacity) / 2;
}

}  // namespace vigil
