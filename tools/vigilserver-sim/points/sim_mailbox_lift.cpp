/*
 * Carries out the 0x21 commands on mailboxes and lift floors by changing bits in the node's point
 * words. The third body byte picks the command, and each case checks its length and fixed bytes
 * before it changes a word. Accepted commands share status 3.
 */
#include "sim_mailbox_lift.h"

namespace vigil::sim {

namespace {

constexpr int kMailboxes = 256;
constexpr int kLiftFloors = 64;

void SetMailboxBits(PointWords& words, int box, uint32_t bits) {
  // Box 10 is in word 33, shifted by 4. The OR only adds bits, so the box's other bits stay set.
  words[kMailboxWord + (box - 1) / 8] |= bits << ((box - 1) % 8 * 4);
}

}  // namespace

void AddMailboxes(PointWords& words, int count) {
  for (int box = 1; box <= count && box <= kMailboxes; ++box) {
    SetMailboxBits(words, box, kMailboxPresent);
  }
}

bool RunMailboxLiftCommand(const std::vector<uint8_t>& body, PointWords& words,
                           std::vector<uint8_t>& data, int& status) {
  if (body.size() < 3 || body[1] != 0x21) return false;
  switch (body[2]) {
    case 0x90: {
      // Boxes count from 1; box 0 would give a negative index.
      if (body.size() != 4 || body[3] == 0) return false;
      SetMailboxBits(words, body[3], kMailboxPresent | kMailboxOpen);
      data = {0x90, body[3]};
      break;
    }
    case 0x91: {
      if (body.size() != 13 || body[11] != 0x00 || (body[12] != 0x00 && body[12] != 0x02))
        return false;
      const bool enable = body[12] == 0x00;
      for (int f = 0; f < kLiftFloors; ++f) {
        // f counts from 0: floor 35 is f = 34, mask bit 2 of body[7] and bit 2 of word 41. Floors
        // outside the mask keep their state.
        if (!(body[3 + f / 8] >> (f % 8) & 1)) continue;
        uint32_t& word = words[kLiftWord + f / 32];
        const uint32_t bit = 1u << (f % 32);
        word = enable ? word | bit : word & ~bit;
      }
      data = {0x91, body[12]};
      break;
    }
    case 0x92:
      if (body.size() != 7 || body[4] != 0x02 || body[5] != 0xBC) return false;
      data = {0x92, body[3]};
      break;
    default:
      return false;
  }
  status = 3;
  return true;
}

}  // namespace vigil::sim
