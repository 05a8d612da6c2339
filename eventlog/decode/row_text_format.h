#pragma once
// Numbers and times of list rows written straight into wide text: the forms the event
// rows use most ("%0Nu", "%Nu", "%02X", "hh:mm:ss"), without a format string to parse or
// convert on every row.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

// `value` in decimal, padded to `width` characters with `pad` ('0' or ' ').
void AppendDecimal(wxString& out, uint64_t value, int width = 0, wchar_t pad = L'0');
wxString DecimalText(uint64_t value, int width = 0, wchar_t pad = L'0');
// Two upper-case hex digits.
void AppendHexByte(wxString& out, uint8_t value);
// "hh:mm:ss", each part two digits at least.
void AppendClock(wxString& out, unsigned hour, unsigned minute, unsigned second);

}  // namespace vigil
