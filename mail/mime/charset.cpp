/*
 * Converts text between UTF-8 and the character sets named in mail. A name leads to an identifier,
 * the identifier to a code page, and the code page to a converter name in one of two further
 * tables. UTF-8 is copied unchanged; most other code pages go through iconv, and ICU is tried only
 * when iconv has no row. A conversion without a converter returns no value. The strict conversion
 * also fails on a character the target cannot hold, where the ordinary ones write a replacement
 * and go on. Converters are opened and closed within each call, so none is shared between calls.
 */
#include "mail/mime/charset.h"

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

// Several names can share an identifier, and several identifiers a code page: iso-8859-1
// (identifier 2) and windows-1252 (identifier 1252) both convert as code page 1252.
struct CharsetRow {
  const char* name;
  // The key into the converter tables below; 65001 and 1201 have a row in neither.
  int32_t codePage;
  // Zero is not used by a row, which lets CharsetFromName return it for an unknown name.
  int32_t id;
};

// Searched in order; the first row of an identifier gives its written name.
constexpr CharsetRow kCharsets[] = {
    {"us-ascii", 65001, 1}, {"ascii", 65001, 1}, {"ansi_x3.4-1968", 65001, 1}, {"ansi_x3.4-1986", 65001, 1},
    {"iso-8859-1", 1252, 2}, {"latin-1", 1252, 2}, {"iso8859-1", 1252, 2},
    {"iso-8859-2", 1250, 3}, {"latin-2", 1250, 3}, {"iso8859-2", 1250, 3},
    {"iso-8859-5", 28595, 4}, {"iso8859-5", 28595, 4},
    {"iso-8859-6", 1256, 5}, {"iso8859-6", 1256, 5},
    {"iso-8859-7", 1253, 6}, {"iso8859-7", 1253, 6},
    {"iso-8859-8", 28598, 7}, {"iso8859-8", 28598, 7},
    {"iso-8859-9", 1254, 8}, {"latin-5", 1254, 8}, {"iso8859-9", 1254, 8},
    {"utf-7", 65000, 9},
    {"utf-8", 65001, 10},
    {"utf-16le", 1201, 11}, {"utf-16", 1201, 11},
    {"iso-8859-3", 28593, 12}, {"latin-3", 28593, 12}, {"iso8859-3", 28593, 12},
    {"iso-8859-4", 28594, 13}, {"latin-4", 28594, 13}, {"iso8859-4", 28594, 13},
    {"iso-8859-10", 28600, 14}, {"latin-6", 28600, 14}, {"iso8859-10", 28600, 14},
    {"iso-8859-13", 28603, 15}, {"latin-7", 28603, 15}, {"iso8859-13", 28603, 15},
    {"iso-8859-14", 28604, 16}, {"latin-8", 28604, 16}, {"iso8859-14", 28604, 16},
    {"iso-8859-15", 28605, 17}, {"latin-9", 28605, 17}, {"iso8859-15", 28605, 17},
    {"iso-2022-jp", 50220, 18}, {"iso2022-jp", 50220, 18},
    {"iso-2022-kr", 50225, 19}, {"iso2022-kr", 50225, 19},
    {"iso-2022-cn", 50227, 20}, {"x-cp50227", 50227, 20},
    {"koi8-r", 20866, 21},
    {"koi8-u", 21866, 22}, {"koi8-ru", 21866, 22},
    {"gb-2312", 20936, 23}, {"gbk", 20936, 23}, {"gb2312", 20936, 23}, {"x-cp20936", 20936, 23},
    {"gb-18030", 54936, 24}, {"gb18030", 54936, 24},
    {"big5", 950, 25},
    {"windows-1250", 1250, 1250}, {"cp1250", 1250, 1250}, {"x-cp1250", 1250, 1250},
    {"windows-1251", 1251, 1251}, {"cp1251", 1251, 1251}, {"x-cp1251", 1251, 1251},
    {"ms-ansi", 1252, 1252}, {"x-ansi", 1252, 1252}, {"windows-1252", 1252, 1252}, {"cp1252", 1252, 1252},
    {"x-cp1252", 1252, 1252},
    {"windows-1253", 1253, 1253}, {"cp1253", 1253, 1253}, {"x-cp1253", 1253, 1253},
    {"windows-1254", 1254, 1254}, {"cp1254", 1254, 1254}, {"x-cp1254", 1254, 1254},
    {"windows-1255", 1255, 1255}, {"cp1255", 1255, 1255}, {"x-cp1255", 1255, 1255},
    {"windows-1256", 1256, 1256}, {"cp1256", 1256, 1256}, {"x-cp1256", 1256, 1256},
    {"windows-1257", 1257, 1257}, {"cp1257", 1257, 1257}, {"x-cp1257", 1257, 1257},
    {"windows-1258", 1258, 1258}, {"cp1258", 1258, 1258}, {"x-cp1258", 1258, 1258},
    {"hz-gb-2312", 52936, 2000},
    {"cp932", 932, 2001}, {"shift_jis", 932, 2001},
    {"euc-jp", 20932, 2002},
    {"euc-cn", 51936, 2003}, {"x-euc-cn", 51936, 2003},
    {"euc-kr", 51949, 2004}, {"ks_c_5601-1987", 51949, 2004},
    {"x-euc-jp", 51932, 2006},
    {"x-cp20949", 20949, 2007},
    {"x-ia5", 20105, 2008},
    {"x-ia5-german", 20106, 2009},
    {"x-ia5-swedish", 20107, 2010},
    {"x-ia5-norwegian", 20108, 2011},
    {"cp437", 437, 2012},
    {"cp852", 852, 2013},
    {"cp861", 861, 2014},
    {"x-cp20003", 20003, 2015},
};
// Adding or removing a row means changing this count as well.
static_assert(sizeof(kCharsets) / sizeof(kCharsets[0]) == 106, "the character-set table has 106 rows");

// Also the row type of the ICU table, where iconvName holds the name of an ICU converter.
struct CodePageName {
  int32_t codePage;
  const char* iconvName;
};

// iconv names of the code pages; a code page without a row has no converter here.
constexpr CodePageName kCodePages[] = {
    {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"},
    {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
    {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28598, "ISO-8859-8"},
    {28600, "ISO-8859-10"}, {28603, "ISO-8859-13"}, {28604, "ISO-8859-14"}, {28605, "ISO-8859-15"},
    {65000, "UTF-7"}, {50220, "ISO-2022-JP"}, {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"},
    {20866, "KOI8-R"}, {21866, "KOI8-U"}, {20936, "GBK"}, {54936, "GB18030"}, {950, "CP950"},
    {932, "CP932"}, {20932, "EUC-JP"}, {51936, "GBK"}, {51949, "EUC-KR"}, {51932, "EUC-JP"},
    {20949, "EUC-KR"}, {20105, "ASCII"}, {20106, "DIN_66003"}, {20107, "SEN_850200_B"},
    {20108, "NS_4551-1"}, {437, "CP437"}, {852, "CP852"}, {861, "CP861"},
};

// A null result is what sends the conversions on to ICU.
const char* IconvName(int32_t codePage) {
  for (const auto& row : kCodePages)
    if (row.codePage == codePage) return row.iconvName;
  return nullptr;
}

// ICU names of the code pages the C library's iconv has no converter for. Code page
// 20003 (x-cp20003) has a converter in neither, so it is not converted.
constexpr CodePageName kIcuCodePages[] = {{52936, "HZ-GB-2312"}};

const char* IcuName(int32_t codePage) {
  for (const auto& row : kIcuCodePages)
    if (row.codePage == codePage) return row.iconvName;
  return nullptr;
}

// Bytes in the ICU converter `name` to UTF-8; bytes it cannot read become U+FFFD.
std::optional<std::string> IcuToUtf8(const char* name, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const UChar replacement = 0xFFFD;
  ucnv_setSubstString(converter, &replacement, 1, &status);
  // ICU functions return at once when the status they are given holds a failure, so it is cleared
  // before the conversion.
  status = U_ZERO_ERROR;
  std::u16string units(bytes.size() * 2 + 16, u'\0');
  int32_t n = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    // On overflow ICU returns the length it needs. The whole input is then converted again, with
    // one unit more for the terminator.
    units.resize(static_cast<size_t>(n) + 1);
    n = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
  }
  ucnv_close(converter);
  if (U_FAILURE(status)) return std::nullopt;
  units.resize(static_cast<size_t>(n));
  return Utf8FromUtf16(units);
}

// UTF-8 to the bytes of the ICU converter `name`. Without `strict`, characters the set
// cannot hold become '?'; with it, they fail the conversion.
std::optional<std::string> IcuFromUtf8(const char* name, std::string_view utf8, bool strict) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status)) return std::nullopt;
  if (strict) {
    // The stop callback turns a character the set lacks into an error status, which ends below as
    // no value.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  } else {
    ucnv_setSubstChars(converter, "?", 1, &status);
  }
  if (U_FAILURE(status)) {
    ucnv_close(converter);
    return std::nullopt;
  }
  const std::u16string units = Utf16FromUtf8(utf8);
  std::string out(units.size() * 8 + 16, '\0');
  int32_t n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), units.data(),
                              static_cast<int32_t>(units.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.resize(static_cast<size_t>(n) + 1);
    n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), units.data(),
                        static_cast<int32_t>(units.size()), &status);
  }
  ucnv_close(converter);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

// True when HZ text ends in its GB mode ("~{" without the "~}" that returns to ASCII).
// In GB mode characters are byte pairs whose first byte is never '~'.
bool EndsInGbMode(std::string_view hz) {
  bool gb = false;
  for (size_t i = 0; i < hz.size();) {
    // In "~{VPND" the first two bytes switch GB mode on and the pairs VP and ND are stepped over,
    // so the result is true; a final "~}" makes it false. The escape "~~" is skipped without a
    // change of mode.
    if (hz[i] == '~' && i + 1 < hz.size()) {
      if (hz[i + 1] == '{') gb = true;
      if (hz[i + 1] == '}') gb = false;
      i += 2;
    } else {
      // Stepping by pairs matters because the second byte of a GB character can be '~', which must
      // not be read as the start of an escape.
      i += gb ? 2 : 1;
    }
  }
  return gb;
}

// UTF-8 to a code page that only ICU converts. ICU leaves HZ text in its GB mode at the
// end of the input; HZ text returns to ASCII before it ends, so "~}" is added.
std::optional<std::string> IcuCodePageFromUtf8(int32_t codePage, std::string_view utf8, bool strict) {
  const char* name = IcuName(codePage);
  if (!name) return std::nullopt;
  auto out = IcuFromUtf8(name, utf8, strict);
  if (out && codePage == 52936 && EndsInGbMode(*out)) *out += "~}";
  return out;
}

// Runs iconv over the whole input. With `substitute`, an unconvertible input
// sequence is skipped (one byte, or one UTF-8 character) and `replacement` written.
std::optional<std::string> Iconv(const char* to, const char* from, std::string_view in, bool substitute,
                                 std::string_view replacement, bool fromUtf8) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 16);
  // iconv takes a non-const pointer but only advances it; the input bytes are not written.
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  size_t used = 0;
  bool ok = true;
  while (true) {
    // Worked out anew on each turn, because a resize can move the buffer.
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t r = inLeft ? iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // iconv keeps what it converted before an error, so the output position is updated before the
    // result is examined. Otherwise the text ahead of a bad sequence would be lost.
    used = out.size() - outLeft;
    if (r != static_cast<size_t>(-1)) {
      if (inLeft == 0) {
        // Flush the shift state (stateful encodings such as ISO-2022-JP).
        outPtr = out.data() + used;
        outLeft = out.size() - used;
        // When the closing shift sequence does not fit, the loop runs again with a larger buffer.
        // No input is left by then, so the call at the top repeats only the flush.
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1) && errno == E2BIG) {
          out.resize(out.size() * 2);
          continue;
        }
        used = out.size() - outLeft;
        break;
      }
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    // E2BIG has been dealt with above, so what remains is input that cannot be converted, and a
    // strict conversion ends there.
    if (!substitute) {
      ok = false;
      break;
    }
    // EILSEQ or EINVAL: skip the offending input and write the replacement.
    size_t skip = 1;
    if (fromUtf8) {
      const auto c = static_cast<unsigned char>(*inPtr);
      // The lead byte gives the length of the character, so one unconvertible character yields one
      // replacement: the euro sign, E2 82 AC, becomes a single "?" and not three. A character cut
      // off at the end of the input is limited to the bytes that are left.
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
    }
    inPtr += skip;
    inLeft -= skip;
    if (out.size() - used < replacement.size() + 16) out.resize(out.size() * 2 + 16);
    std::memcpy(out.data() + used, replacement.data(), replacement.size());
    used += replacement.size();
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace

bool CharsetValid(int32_t id) {
  for (const auto& row : kCharsets)
    if (row.id == id) return true;
  return false;
}

int32_t CharsetFromName(std::string_view name) {
  for (const auto& row : kCharsets)
    if (EqualsNoCase(name, row.name)) return row.id;
  return 0;
}

const char* CharsetName(int32_t id) {
  for (const auto& row : kCharsets)
    if (row.id == id) return row.name;
  return nullptr;
}

// An unknown identifier, zero included, maps to UTF-8, so its text is passed through unchanged.
int32_t CharsetCodePage(int32_t id) {
  for (const auto& row : kCharsets)
    if (row.id == id) return row.codePage;
  return 65001;
}

// True for us-ascii and for unknown identifiers as well, since both map to 65001.
bool IsUtf8Charset(int32_t id) { return CharsetCodePage(id) == 65001; }

std::optional<std::string> CharsetToUtf8(int32_t id, std::string_view bytes) {
  const int32_t cp = CharsetCodePage(id);
  // Copied without a check that the bytes are valid UTF-8.
  if (cp == 65001) return std::string(bytes);
  if (cp == 1201) {
    // The low byte comes first: 41 00 AC 20 gives U+0041 and U+20AC. An odd byte at the end is
    // dropped.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return Utf8FromUtf16(units);
  }
  const char* name = IconvName(cp);
  if (!name) {
    if (const char* icu = IcuName(cp)) return IcuToUtf8(icu, bytes);
    return std::nullopt;
  }
  // Unreadable bytes are replaced one at a time by U+FFFD, given here as its three UTF-8 bytes.
  // Text labelled iso-8859-1 is read as CP1252, so byte 0x80 becomes the euro sign.
  return Iconv("UTF-8", name, bytes, true, "\xEF\xBF\xBD", false);
}

std::optional<std::string> CharsetFromUtf8(int32_t id, std::string_view utf8) {
  return CodePageFromUtf8(CharsetCodePage(id), utf8);
}

std::optional<std::string> CodePageFromUtf8(int32_t cp, std::string_view utf8) {
  if (cp == 65001) return std::string(utf8);
  if (cp == 1201) {
    const std::u16string units = Utf16FromUtf8(utf8);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
      // Low byte first, matching the order CharsetToUtf8 reads; no byte order mark is added.
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
    return out;
  }
  const char* name = IconvName(cp);
  if (!name) return IcuCodePageFromUtf8(cp, utf8, false);
  return Iconv(name, "UTF-8", utf8, true, "?", true);
}

// Having a value means that each character was converted without a replacement, so callers can use
// it to test whether a text fits a code page.
std::optional<std::string> StrictFromUtf8(int32_t codePage, std::string_view utf8) {
  if (codePage == 65001) return std::string(utf8);
  const char* name = IconvName(codePage);
  if (!name) return IcuCodePageFromUtf8(codePage, utf8, true);
  return Iconv(name, "UTF-8", utf8, false, "", true);
}

int32_t AnsiCodePage() {
  const char* env = std::getenv("VIGIL_ANSI_CODEPAGE");
  if (env && *env) {
    // The variable is compared with the iconv names, not with numbers: "cp1252" gives 1252, while
    // "1252" matches no row and falls through to 950. Where code pages share a name, the first row
    // wins, so "GBK" gives 20936 and not 51936.
    for (const auto& row : kCodePages)
      if (EqualsNoCase(env, row.iconvName)) return row.codePage;
  }
  return 950;
}

}  // namespace vigil::mime
