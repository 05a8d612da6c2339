#pragma once
// Addresses inside header values and the folded header line of an export.
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil::mime {

// Extracts one bare address (local@domain) from a header-value piece; `domain`
// is appended to an address that has none. Returns its length, or -1 after
// setting the last error; `out` receives the address (or the bare name when only
// the default domain did not fit).
int32_t ParseAddress(std::string_view text, const char* domain, std::string& out, int32_t maxLength);

// Appends "Name: value\r\n", folding a value longer than 71 characters at white
// space after 72 characters per line; empty names or values write nothing.
void WriteHeaderLine(std::string& out, std::string_view name, std::string_view value);

}  // namespace vigil::mime
