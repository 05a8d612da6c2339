#pragma once
// The intercom flag files of the event folder: "%02dS%07d.kca" (node, point), whose
// first four bytes are the point's flag word, little-endian (bit 9 armed, bit 10 + n the
// alarm of kind n). The server writes them; the client reads them and clears the alarm
// bits it acknowledges.
#include <cstdint>
#include <string>

namespace vigil::sim {

// "%02dS%07d.kca".
std::string IntercomFlagFileName(int node, uint32_t point);

// Writes `flags` as the first four bytes of the point's file in `folder` (created when
// missing; bytes after the word are kept). False with `error` set.
bool WriteIntercomFlags(const std::string& folder, int node, uint32_t point, uint32_t flags,
                        std::string& error);

}  // namespace vigil::sim
