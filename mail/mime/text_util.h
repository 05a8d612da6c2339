#pragma once
// Small text helpers of the MIME code: UTF-8/UTF-16 conversion, ASCII case
// folding, white-space normalisation and bounded copies into caller buffers.
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil::mime {

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Length of a NUL-terminated UTF-16 string.
size_t U16Length(const char16_t* text);

bool IsSpace(unsigned char c);  // space, tab, CR, LF, VT, FF
char AsciiUpper(char c);
char AsciiLower(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string_view TrimView(std::string_view text);
std::string ToLowerAscii(std::string_view text);

// White-space rule of header names, values and file names: every white-space
// character becomes a space; outside single or double quotes runs of spaces shrink
// to one and leading spaces go; a space at the very end goes.
std::string NormalizeWhiteSpace(std::string_view text);

// Copies at most size - 1 bytes of `text` and a terminator into `out` (when
// size > 0); returns the number of bytes copied.
int32_t CopyOut(std::string_view text, char* out, int32_t size);
int32_t CopyOut(std::u16string_view text, char16_t* out, int32_t size);

}  // namespace vigil::mime
