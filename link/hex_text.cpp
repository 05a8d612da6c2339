#include "link/hex_text.h"

namespace vigil {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexTextFromBytes(const void* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::string text = "0x";
  text.reserve(2 + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[p[i] >> 4]);
    text.push_back(kDigits[p[i] & 0xF]);
  }
  return text;
}

size_t DecodeHexText(std::string_view text, uint8_t* dest, size_t capacity) {
  if (text.size() < 2) return 0;
  text.remove_prefix(2);
  size_t count = 0;
  for (size_t i = 0; i + 1 < text.size() && count < capacity; i += 2) {
    const int high = DigitValue(text[i]);
    const int low = DigitValue(text[i + 1]);
    dest[count++] = (high < 0 || low < 0) ? 0xFF : static_cast<uint8_t>(high << 4 | low);
  }
  return count;
}

}  // namespace vigil
