#pragma once
// The output commands of the digital I/O controller families (14, 23 to 25), whose
// 1,024 points (inputs 0-511, outputs 512-1023) are two-bit values in the node's point
// words: 0x17 (families 23 and 24: node, 0x17, 1 on / 2 off, output & 0xFF; status
// 0x80) and the raw-frame 0x05 of family 25 (node, 0x05, 0x00, output & 0xFF, 0xFF on /
// 0x00 off, 0x00; a body of five bytes). Output byte b is point 512 + b.
#include <cstdint>
#include <vector>

#include "direct_control.h"
#include "sim_point_states.h"

namespace vigil::sim {

constexpr int kFirstOutputPoint = 512;

// Runs `body` when it is a DIO command of this node's family; fills the reply data and
// status and gives true. False leaves everything untouched.
bool RunDioCommand(const NodeIdentity& id, const std::vector<uint8_t>& body, PointWords& words,
                   std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
