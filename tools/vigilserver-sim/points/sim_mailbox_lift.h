#pragma once
// The mailbox and lift commands of a simulated controller, kept in its point words:
//   mailboxes: four bits per box in words 32 + (box - 1) / 8, bits ((box - 1) % 8) * 4:
//     bit 0 the box is present, bit 1 its door is open, bit 3 its alarm;
//     node, 0x21, 0x90, box: opens the box (status 3);
//   lift floors: floor f enabled in bit (f - 1) % 32 of word 40 + (f - 1) / 32 (floors 1
//     to 64);
//     node, 0x21, 0x91, eight mask bytes (floors 1-64), 0x00, 0x00 enable / 0x02 disable:
//       the masked floors (status 3);
//     node, 0x21, 0x92, word, 0x02, 0xBC, bit: a family-22 floor release, acknowledged
//       (status 3) and remembered, no state.
#include <cstdint>
#include <vector>

#include "direct_control.h"
#include "sim_point_states.h"

namespace vigil::sim {

constexpr int kMailboxWord = 32;
constexpr int kLiftWord = 40;
constexpr uint32_t kMailboxPresent = 0x1, kMailboxOpen = 0x2, kMailboxAlarm = 0x8;

// Marks boxes 1 to `count` (at most 256) present.
void AddMailboxes(PointWords& words, int count);

// Runs `body` when it is a mailbox or lift command; fills the reply data and status and
// gives true. False leaves everything untouched.
bool RunMailboxLiftCommand(const std::vector<uint8_t>& body, PointWords& words,
                           std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
