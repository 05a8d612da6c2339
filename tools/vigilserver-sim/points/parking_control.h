#pragma once
// The simulated car-park controller's extended commands: its settings (allowed stay and
// stay control), the slot list in blocks of 256, and the gate.
#include <cstdint>
#include <vector>

#include "direct_control.h"

namespace vigil::sim {

// Runs an extended-frame `body` (node, code, parameters) when it is a parking command;
// fills the reply data and status and gives true. False leaves everything untouched.
bool RunParkingCommand(ParkingState& parking, const std::vector<uint8_t>& body,
                       std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
