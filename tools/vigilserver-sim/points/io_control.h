#pragma once
// The simulated controller's digital inputs and outputs: the status read (0x13) and the
// output command (0x21 with a one-byte mask).
#include <cstdint>
#include <vector>

#include "direct_control.h"

namespace vigil::sim {

// Runs `body` (node, code, parameters) when it is an I/O command of this node; fills the
// reply data and status and gives true. False leaves everything untouched.
bool RunIoCommand(DirectControlState& state, const NodeIdentity& id,
                  const std::vector<uint8_t>& body, std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
