/*
 * Packs two bits per user into byte arrays and translates them to and from the three states, the
 * initial bit deciding first. State and Change reach the bits through Bit and PutBit, which check
 * no bounds, so the user must lie within 0 to 14999.
 */
#include "access/antipassback/anti_passback_map.h"

namespace vigil {

namespace {

bool Bit(const PassbackMaps::Bitmap& map, int user) { return map[size_t(user) / 8] >> (user % 8) & 1; }

void PutBit(PassbackMaps::Bitmap& map, int user, bool on) {
  const auto mask = static_cast<uint8_t>(1u << (user % 8));
  uint8_t& byte = map[size_t(user) / 8];
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

}  // namespace

// Both ends are included: users 50 to 99 give offset 6 and count 12 - 6 + 1 = 7.
PassbackByteRange BytesOfUsers(int first, int last) {
  const auto offset = static_cast<size_t>(first / 8);
  return {offset, static_cast<size_t>(last / 8) - offset + 1};
}

int FirstUserOfBlock(int block) { return block * kPassbackBlockUsers; }

PassbackMaps::PassbackMaps() {
  inside.fill(0xFF);
  initial.fill(0xFF);
}

PassbackState PassbackMaps::State(int user) const {
  if (Bit(initial, user)) return PassbackState::kInitial;
  return Bit(inside, user) ? PassbackState::kInside : PassbackState::kOutside;
}

bool PassbackMaps::Change(int user, PassbackState wanted) {
  switch (wanted) {
    case PassbackState::kOutside:
      if (!Bit(inside, user) && !Bit(initial, user)) return false;
      PutBit(inside, user, false);
      PutBit(initial, user, false);
      return true;
    case PassbackState::kInside:
      if (Bit(inside, user) && !Bit(initial, user)) return false;
      PutBit(initial, user, false);
      PutBit(inside, user, true);
      return true;
    case PassbackState::kInitial:
      // The inside bit keeps its old value, since State does not look at it while the initial bit
      // is set.
      if (Bit(initial, user)) return false;
      PutBit(initial, user, true);
      return true;
  }
  return false;
}

}  // namespace vigil
