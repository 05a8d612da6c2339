/*
 * Converts text between UTF-8, UTF-16, wxString and legacy code pages. UTF-8 and UTF-16 are
 * handled by the code here, while code pages go through iconv with UTF-16LE bytes as the form in
 * between. The ANSI functions take their code page from one process-wide name, guarded by a mutex.
 * Malformed or unmappable input does not stop a conversion: a replacement takes its place and the
 * work goes on. An encoding name that iconv does not know yields no result, which the ANSI
 * functions turn into an ASCII-only conversion.
 */
#include "platform/codepage.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

namespace vigil {
namespace {

// Guards g_ansiCodePage; readers take a copy under it, so no conversion runs while it is held.
std::mutex g_codePageMutex;
std::string g_ansiCodePage = "CP950";

constexpr char16_t kReplacement = 0xFFFD;

// The caller must already have replaced surrogates and values above 0x10FFFF. U+1F600 less 0x10000
// is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The code point at `i`, advancing past it; a lone surrogate becomes U+FFFD.
char32_t NextCodePoint(std::u16string_view utf16, size_t& i) {
  char32_t cp = utf16[i++];
  // The size test comes before the second unit is read, so a high surrogate at the very end counts
  // as a lone one.
  if (cp >= 0xD800 && cp <= 0xDBFF && i < utf16.size() && utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF)
    return 0x10000 + ((cp - 0xD800) << 10) + (utf16[i++] - 0xDC00);
  return cp >= 0xD800 && cp <= 0xDFFF ? kReplacement : cp;
}

// Each byte after the first carries six bits: U+20AC becomes E2 82 AC. Surrogates are not checked
// here, so callers replace them first.
void AppendUtf8CodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Runs iconv over the whole input. On a byte it cannot convert it writes
// `replacement` (already in the target encoding) and skips one input unit.
// Empty when iconv does not know one of the encodings.
std::optional<std::string> IconvAll(const char* to, const char* from, std::string_view input,
                     std::string_view replacement, size_t inputUnit) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(input.size() * 2 + 8);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    // Any result but -1 means that the whole input has been consumed.
    if (rc != static_cast<size_t>(-1)) break;
    // The output buffer was full. iconv has moved `in` and `inLeft` past what it converted, so the
    // next round resumes there with an emptied buffer.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace one input unit, after
    // any character the converter still holds back (CP1258 holds a base letter in case
    // a combining mark follows).
    outPtr = buffer;
    outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    out.append(replacement);
    // Capped at what is left, since `inLeft` is unsigned and would wrap around.
    size_t skip = inLeft < inputUnit ? inLeft : inputUnit;
    // From UTF-16LE, a surrogate pair is one character: replace it once.
    if (inputUnit == 2 && inLeft >= 4) {
      auto unit = [&](size_t at) { return static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8; };
      if (unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF) skip = 4;
    }
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // The input may end while the converter still holds a character back; without this last flush it
  // would be lost.
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string ComposeCharacters(std::u16string_view text) {
  // Combining marks start at U+0300: text below that has nothing to compose.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x300; }))
    return std::u16string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::u16string(text);  // no ICU data: the text as it is
  // An alias of the caller's characters, not a copy; `false` says that they need not end in a
  // null.
  const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
  const icu::UnicodeString composed = nfc->normalize(source, status);
  if (U_FAILURE(status)) return std::u16string(text);
  return std::u16string(composed.getBuffer(), static_cast<size_t>(composed.length()));
}

// The name is not checked here: one unknown to iconv shows only in later conversions, which then
// keep nothing but ASCII.
void SetAnsiCodePage(const std::string& iconvName) {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  g_ansiCodePage = iconvName;
}

std::string AnsiCodePage() {
  std::lock_guard<std::mutex> lock(g_codePageMutex);
  return g_ansiCodePage;
}

// A bad sequence costs one U+FFFD and one byte, and decoding resumes at the very next byte, so
// valid text after it survives: E2 82 41 gives U+FFFD, U+FFFD and "A".
std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned char lead = *p;
    if (lead < 0x80) {
      out.push_back(lead);
      ++p;
      continue;
    }
    int extra = -1;  // bytes that follow the lead byte; -1 for a byte that cannot lead
    // C0 and C1 could only begin overlong forms, and F5 upwards only values above 0x10FFFF, so
    // none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
    // Also catches a sequence cut off by the end of the input, which keeps the reads of p[i] below
    // in bounds.
    if (extra < 0 || end - p <= extra) {
      out.push_back(kReplacement);
      ++p;
      continue;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three following bytes.
    char32_t cp = lead & (0x3F >> extra);
    bool ok = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Smallest value that needs each length, indexed by `extra`; E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++p;
      continue;
    }
    AppendCodePoint(out, cp);
    p += extra + 1;
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  // Enough for the worst case: one unit takes at most three bytes, and a surrogate pair takes four
  // for its two units.
  out.reserve(utf16.size() * 3);
  AppendUtf8(out, utf16);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view utf16) {
  for (size_t i = 0; i < utf16.size();) {
    if (utf16[i] < 0x80) out.push_back(static_cast<char>(utf16[i++]));
    else AppendUtf8CodePoint(out, NextCodePoint(utf16, i));
  }
}

// Treats each storage unit of the string as a whole code point, which relies on a build with
// 32-bit wide characters.
void AppendUtf8(std::string& out, const wxString& text) {
  const wxStringCharType* c = text.wx_str();
  for (const wxStringCharType* end = c + text.length(); c != end; ++c) {
    const char32_t cp = static_cast<char32_t>(*c);
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
    else AppendUtf8CodePoint(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
  }
}

std::optional<std::u16string> DecodeCodePage(const std::string& iconvName, std::string_view bytes) {
  // U+FFFD with its low byte first, because IconvAll puts the replacement into the output
  // unconverted.
  static const char kReplacementLe[] = {'\xFD', '\xFF'};
  auto le = IconvAll("UTF-16LE", iconvName.c_str(), bytes, std::string_view(kReplacementLe, 2), 1);
  if (!le) return std::nullopt;
  return Utf16FromLeBytes(le->data(), le->size());
}

std::optional<std::string> EncodeCodePage(const std::string& iconvName, std::u16string_view text,
                                          char replacement) {
  // A letter followed by combining marks becomes the one precomposed character that
  // legacy code pages hold, where there is one: an "e" followed by U+0301 is written
  // as U+00E9.
  const std::u16string composed = ComposeCharacters(text);
  std::string le;
  AppendUtf16Le(le, composed);
  // The input unit is two bytes here, so a skipped character never leaves the reading position in
  // the middle of a UTF-16 unit.
  return IconvAll(iconvName.c_str(), "UTF-16LE", le, std::string_view(&replacement, 1), 2);
}

std::u16string Utf16FromAnsi(std::string_view ansi) {
  if (auto text = DecodeCodePage(AnsiCodePage(), ansi)) return *text;
  // The configured code page is unknown to iconv: keep ASCII, replace the rest.
  std::u16string out;
  for (unsigned char c : ansi) out.push_back(c < 0x80 ? c : kReplacement);
  return out;
}

std::string AnsiFromUtf16(std::u16string_view utf16) {
  // A character the code page lacks becomes one '?', a surrogate pair included; the fallback below
  // works by unit and writes two for a pair.
  if (auto out = EncodeCodePage(AnsiCodePage(), utf16, '?')) return *out;
  std::string out;
  for (char16_t c : utf16) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string ToU16(const wxString& text) {
  std::u16string out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    char32_t cp = c.GetValue();
    AppendCodePoint(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
  }
  return out;
}

wxString FromU16(std::u16string_view utf16) {
  wxString out;
  AppendU16(out, utf16);
  return out;
}

// The loop has no step of its own: NextCodePoint advances `i` by one unit, or by two for a pair.
void AppendU16(wxString& out, std::u16string_view utf16) {
  out.reserve(out.length() + utf16.size());
  for (size_t i = 0; i < utf16.size();)
    out.Append(wxUniChar(static_cast<wxUint32>(NextCodePoint(utf16, i))));
}

std::string ToAnsi(const wxString& text) { return AnsiFromUtf16(ToU16(text)); }
wxString FromAnsi(std::string_view ansi) { return FromU16(Utf16FromAnsi(ansi)); }
std::string ToUtf8(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  AppendUtf8(out, text);
  return out;
}
wxString FromUtf8(std::string_view utf8) { return FromU16(Utf16FromUtf8(utf8)); }

// Put together byte by byte, so neither the alignment of `bytes` nor the machine's byte order
// matters. An odd last byte is dropped: five bytes give two units.
std::u16string Utf16FromLeBytes(const void* bytes, size_t byteCount) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::u16string out(byteCount / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return out;
}

// U+20AC is appended as AC 20.
void AppendUtf16Le(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace vigil
