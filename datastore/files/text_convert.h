#pragma once
// Conversions between the program's wide text and narrow byte strings (UTF-8, the
// "ANSI" and "OEM" code pages, both the configured legacy page here), and between
// bytes and hexadecimal text. The text conversions stop at the first NUL of their
// input, as they did on the C strings of the stored records.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil {

std::string WideToUtf8(const wxString& text);
wxString Utf8ToWide(std::string_view utf8);
wxString AnsiToWide(std::string_view ansi);
// Characters missing from the code page become its default replacement, '?'.
std::string WideToOem(const wxString& text);

// Decodes pairs of upper-case hexadecimal digits ("0A1B") into `out`, at most
// `capacity` bytes. A pair with any other character (lower case included) gives
// 0xFF; with an odd length the last digit pairs with nothing and also gives 0xFF.
// Returns the number of characters consumed: `length` rounded up to even, or twice
// `capacity` when the output filled first.
size_t HexToBytes(const char* text, size_t length, uint8_t* out, size_t capacity);

// Two upper-case hexadecimal digits per byte, high nibble first, after "0x" when
// `prefix` is set. Returns 1, or 0 when memory ran out.
int BytesToHex(const uint8_t* bytes, size_t count, bool prefix, std::string& out);

}  // namespace vigil
