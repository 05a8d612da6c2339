#pragma once
// The point-state words that a simulated controller reports in the network table (64
// words per node, as the client's floor plans read them): the door and security state
// of its readers, its digital inputs and outputs, and the inputs that a test switches
// through the control port.
#include <cstdint>

#include "direct_control.h"
#include "link/area_node_table.h"

namespace vigil::sim {

using PointWords = uint32_t[kPointsPerNode];

// Bits of a door's point word: open 0x20, armed 0x08.
constexpr uint32_t kDoorOpenBit = 0x20;
constexpr uint32_t kDoorArmedBit = 0x08;

// The I/O word of families 0 to 4 and 13: inputs in bits 0-7, outputs in bits 20-23.
constexpr int kIoWord = 19;

// Writes the state of every reader slot that was commanded into its point word (families
// 0 to 4 and 13: readers 1 to 16 in words 0 to 15; family 22: readers 1 to 16 in words
// 0 to 15 and the Wiegand ports in 16 and 17; the one-door families and 5 to 8: word 0), and the
// inputs and outputs of families 0 to 4 and 13 into word 19.
void MirrorPointStates(const NodeIdentity& id, const DirectControlState& state, PointWords& words);

// Sets input `point` of the node: on families 0 to 4 and 13 bit `point` of word 19 (0 or
// 1; points 0 to 3 are also DI 1 to 4 of the status read), on families 14 and 23 to 25
// the two-bit value of the point in word point / 16 (0 to 3). False, with nothing
// changed, for another family or a point or value outside these.
bool SetInputPoint(const NodeIdentity& id, DirectControlState& state, PointWords& words, int point,
                   int value);

// The two-bit value of point `point` in word point / 16 (families 14, 23 to 25).
void SetTwoBitPoint(PointWords& words, int point, int value);

}  // namespace vigil::sim
