#pragma once
// The intercom flag file of a floor-plan point: "%02dS%07d.kca" (node, point) in the
// server's event folder, whose first four bytes are the point's flag word
// (little-endian; bit 9 armed, bit 10 + n the alarm of sub-kind n). The server writes
// it; the client reads it and acknowledges an alarm by clearing its bit. Both sides
// hold the file's lock (flock) while they read or change the word.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

// The folder (ending in "/") followed by "%02dS%07d.kca".
wxString IntercomFlagPath(const wxString& folder, int node, uint32_t point);

// Clears the alarm bit 10 + `subKind` (sub-kinds 0 to 21) in the file, created with a
// zero word when missing; a file shorter than four bytes counts as a zero word, the
// bytes after the word are kept. True with the new word in `flags`; false with `error`
// set when the file cannot be opened, read or written (it then keeps what it held).
bool AcknowledgeIntercomAlarm(const wxString& path, int subKind, uint32_t& flags, wxString& error);

}  // namespace vigil
