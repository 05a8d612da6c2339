/*
 * Converts text between wide strings, UTF-8 and the ANSI code page, and bytes to and from hex
 * digits. Each text function cuts its input at the first NUL before converting it; WideToOem uses
 * the same ANSI page as AnsiToWide. The hex functions take explicit lengths instead.
 */
#include "datastore/files/text_convert.h"

#include "platform/codepage.h"

#include <new>
#include <utility>

namespace vigil {
namespace {

wxString UpToNul(const wxString& text) {
  const size_t nul = text.find(wxUniChar(0));
  return nul == wxString::npos ? text : text.substr(0, nul);
}

std::string_view UpToNul(std::string_view text) {
  const size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// 0-15 for '0'-'9' and 'A'-'F', -1 for everything else.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string WideToUtf8(const wxString& text) { return ToUtf8(UpToNul(text)); }

wxString Utf8ToWide(std::string_view utf8) { return FromUtf8(UpToNul(utf8)); }

wxString AnsiToWide(std::string_view ansi) { return FromAnsi(UpToNul(ansi)); }

std::string WideToOem(const wxString& text) { return ToAnsi(UpToNul(text)); }

// Returns the characters consumed, not the bytes written. A pair with a bad or absent digit, lower
// case included, becomes 0xFF: "1AG" gives 1A FF and returns 4, one past its length.
size_t HexToBytes(const char* text, size_t length, uint8_t* out, size_t capacity) {
  size_t i = 0;
  size_t written = 0;
  for (; i < length && written < capacity; i += 2) {
    const int high = HexValue(text[i]);
    const int low = i + 1 < length ? HexValue(text[i + 1]) : -1;
    out[written++] = high < 0 || low < 0 ? 0xFF : static_cast<uint8_t>(high * 16 + low);
  }
  return i;
}

int BytesToHex(const uint8_t* bytes, size_t count, bool prefix, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  try {
    std::string text;
    text.reserve(2 * count + 4);
    if (prefix) text = "0x";
    for (size_t i = 0; i < count; ++i) {
      text.push_back(kDigits[bytes[i] >> 4]);
      text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    // Handed over only when complete, so running out of memory leaves `out` unchanged.
    out = std::move(text);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

}  // namespace vigil
