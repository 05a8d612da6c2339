#pragma once
// The simulated controller's doors and readers: the reader operations of each controller
// family's command bodies (arm 0x80, disarm 0x81, open normally-open 0x82, close 0x83,
// open momentarily 0x84, status read 0x00), the queries that list its readers and their
// doors, the information reply, and the timed opening.
#include <cstdint>
#include <vector>

#include "direct_control.h"

namespace vigil::sim {

// Runs `body` (node, code, parameters) when it is a reader command of this node's family;
// fills the reply data and status and gives true. False leaves everything untouched.
bool RunReaderCommand(DirectControlState& state, const NodeIdentity& id,
                      const std::vector<uint8_t>& body, std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
