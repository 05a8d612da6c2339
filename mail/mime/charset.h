#pragma once
// The library's table of character sets (name, identifier, code page) and the
// conversions between UTF-8 and a character set, over iconv (and ICU for HZ-GB-2312,
// which iconv lacks).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vigil::mime {

// True when the identifier has a row.
bool CharsetValid(int32_t id);
// Identifier of a name (ignoring case), 0 when absent.
int32_t CharsetFromName(std::string_view name);
// Written name of an identifier (its first row), null when absent.
const char* CharsetName(int32_t id);
// Code page of an identifier; 65001 for 0 or an absent identifier.
int32_t CharsetCodePage(int32_t id);
// True when bytes in the character set are UTF-8 as they stand (code page 65001:
// UTF-8, ASCII and their other names, 0 and absent identifiers).
bool IsUtf8Charset(int32_t id);

// Bytes in the character set `id` to UTF-8. Code page 65001 copies; 1201 reads
// UTF-16LE. Unconvertible bytes become U+FFFD. nullopt when the code page has no
// converter on this system.
std::optional<std::string> CharsetToUtf8(int32_t id, std::string_view bytes);
// UTF-8 to the character set `id` (1201: UTF-16LE bytes). Characters the set
// cannot hold become '?'. nullopt when no converter exists.
std::optional<std::string> CharsetFromUtf8(int32_t id, std::string_view utf8);
// The same for a code page (65001 copies, 1201 writes UTF-16LE bytes).
std::optional<std::string> CodePageFromUtf8(int32_t codePage, std::string_view utf8);
// Strict conversion of UTF-8 into code page `codePage` (no substitutions); nullopt
// when a character cannot be represented or no converter exists.
std::optional<std::string> StrictFromUtf8(int32_t codePage, std::string_view utf8);

// The legacy code page used for character set 0 by MimeLocalizeText
// (environment VIGIL_ANSI_CODEPAGE as an iconv name, default CP950).
int32_t AnsiCodePage();

}  // namespace vigil::mime
