/*
 * Converts text between UTF-8 and UTF-16 and does ASCII case folding, trimming and bounded
 * copying, keeping no state between calls. Reading UTF-8 goes through one decoder, which moves the
 * caller's index on by at least one byte per call, so the loops around it end on malformed input
 * too. The conversion puts its replacement characters in the output, while the validity check
 * stops at the first bad sequence. Case and white-space tests use fixed ASCII ranges, so the
 * locale has no effect on them.
 */
#include "mail/mime/text_util.h"

#include <algorithm>
#include <cstring>

namespace vigil::mime {

namespace {
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point at text[i]; advances i. Returns U+FFFD for a bad sequence
// (consuming one byte) and sets *valid to false.
char32_t NextCodePoint(std::string_view text, size_t& i, bool* valid) {
  const auto c = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    if (valid) *valid = false;
    return 0xFFFD;
  }
  // Refuses a sequence cut off by the end of the text before the loop reads its continuation
  // bytes: with E2 82 left, 2 <= 2 holds, and only E2 is consumed.
  if (text.size() - i <= static_cast<size_t>(extra)) {
    ++i;
    if (valid) *valid = false;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      if (valid) *valid = false;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Two-byte overlong forms are already gone, since lead bytes C0 and C1 fail the C2 limit above.
  // Here E0 80 80 (value 0) and the encoded surrogate ED A0 80 (0xD800) are refused.
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    if (valid) *valid = false;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}
}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i keeps the low half from being read again as unpaired.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: a byte yields at most one UTF-16 unit, as four bytes make one
  // pair and a bad byte one U+FFFD.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = NextCodePoint(text, i, nullptr);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  bool valid = true;
  size_t i = 0;
  while (i < text.size() && valid) NextCodePoint(text, i, &valid);
  return valid;
}

// Null counts as an empty string.
size_t U16Length(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

bool IsSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string NormalizeWhiteSpace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Holds the open quote character, or 0 outside quotes. Only the same character closes it, so an
  // apostrophe within double quotes changes nothing; an unclosed quote keeps runs of spaces to the
  // end of the text.
  char quote = 0;
  for (char c : text) {
    if (IsSpace(static_cast<unsigned char>(c))) c = ' ';
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == ' ') {
      if (out.empty() || out.back() == ' ') continue;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int32_t CopyOut(std::string_view text, char* out, int32_t size) {
  if (!out || size <= 0) return 0;
  // One unit stays free for the terminator: "hello" with size 4 copies "hel" and returns 3. A
  // result of size - 1 can thus mean an exact fit or a cut.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int32_t>(n);
}

int32_t CopyOut(std::u16string_view text, char16_t* out, int32_t size) {
  if (!out || size <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
  return static_cast<int32_t>(n);
}

}  // namespace vigil::mime
