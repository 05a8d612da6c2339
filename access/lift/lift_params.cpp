/*
 * Chooses the floor table layout and frame kinds of a lift controller from fixed rules on its
 * family, capacity choice or sub-node model. Each selector builds a parameter set with a small
 * helper and passes it through Cut, so the capacity it returns never exceeds the caller's own
 * table. The selectors keep no state; a caller picks one by how the lift is reached and which
 * editor asks, then clamps its user range to the result.
 */
#include "access/lift/lift_params.h"

#include <algorithm>
#include <initializer_list>

namespace vigil {

const char kLiftNotSupported[] = "Lift function on MX447E is no supported !";

namespace {

constexpr uint32_t kExtendedBase = 0x50000;

bool In(uint8_t family, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), family) != codes.end();
}

LiftAccessParams Params(uint32_t capacity, uint32_t width, uint32_t base, uint32_t perFrame, LiftFrameKind write,
                        LiftFrameKind read) {
  LiftAccessParams p;
  p.capacity = capacity;
  p.width = width;
  p.base = base;
  p.perFrame = perFrame;
  p.write = write;
  p.read = read;
  return p;
}

// The installation-sized table of `maxUsers` users: the more users, the fewer floors each.
LiftAccessParams InstallationTable(uint32_t maxUsers, uint32_t perFrame) {
  constexpr auto kExt = LiftFrameKind::kExtended;
  // The width halves as the user count doubles, which holds the table to 0x20000 bytes up to 65536
  // users: 16384 of 8 bytes, 32768 of 4 or 65536 of 2.
  const uint32_t width = maxUsers > 32768 ? 16 : maxUsers > 16384 ? 32 : 64;
  return Params(maxUsers, width, kExtendedBase, perFrame, kExt, kExt);
}

// The per-user editor gives the table of 64 floors 16384 users, however few the
// installation has.
constexpr uint32_t kFullWidthUsers = 16384;
LiftAccessParams PerUserInstallationTable(uint32_t maxUsers, uint32_t perFrame) {
  // An installation of 5000 users is raised to 16384 and keeps 64 floors; one of 20000 stays as it
  // is and gets 32.
  return InstallationTable(std::max(maxUsers, kFullWidthUsers), perFrame);
}

LiftAccessParams Memory(uint32_t capacity, uint32_t base) {
  // Eight users of 4 bytes fill exactly one 32-byte block, the most a memory frame may span.
  return Params(capacity, 32, base, 8, LiftFrameKind::kMemory, LiftFrameKind::kMemory);
}

LiftAccessParams Cut(LiftAccessParams p, uint32_t tableUsers) {
  // Only the capacity shrinks. Width and base must stay, since they give each user's address in
  // the controller.
  p.capacity = std::min(p.capacity, tableUsers);
  return p;
}

}  // namespace

std::optional<LiftAccessParams> DirectLiftParams(uint8_t family, uint32_t maxUsers, uint32_t tableUsers) {
  constexpr auto kUser = LiftFrameKind::kUser;
  if (In(family, {5, 15, 17, 19})) return Cut(Params(5000, 32, 0, 16, kUser, kUser), tableUsers);
  if (family == 6) return Cut(Params(5000, 64, 0, 16, kUser, kUser), tableUsers);
  // Families 7 and 12 keep 64 floors per user, whichever editor writes them.
  if (In(family, {7, 12})) return Cut(Params(15000, 64, 0, 16, kUser, kUser), tableUsers);
  if (family == 9) return Cut(Memory(630, 0x1600), tableUsers);
  if (In(family, {18, 22})) return Cut(PerUserInstallationTable(maxUsers, 16), tableUsers);
  if (family == 20) return Cut(Memory(3072, 0x6800), tableUsers);
  // This has to come before the fallback below, which would otherwise give family 21 a table of
  // 1024 users.
  if (family == 21) return std::nullopt;
  LiftAccessParams p = Memory(1024, 0x2500);
  // Families 10, 11 and 16 are written through memory; the others can only be read.
  if (!In(family, {10, 11, 16})) p.write = LiftFrameKind::kNone;
  return Cut(p, tableUsers);
}

LiftAccessParams ForwardedLiftParams(LiftCapacityChoice choice, uint32_t maxUsers, uint8_t forwarderFamily,
                                     uint32_t tableUsers) {
  switch (choice) {
    case LiftCapacityChoice::k630:
      return Cut(Memory(630, 0x1600), tableUsers);
    case LiftCapacityChoice::k1024:
      return Cut(Memory(1024, 0x2500), tableUsers);
    case LiftCapacityChoice::k3072:
      return Cut(Memory(3072, 0x6800), tableUsers);
    case LiftCapacityChoice::kInstallation:
      break;
  }
  return Cut(PerUserInstallationTable(maxUsers, forwarderFamily == 22 ? 14 : 8), tableUsers);
}

std::optional<LiftAccessParams> PerLiftDirectParams(uint8_t family, uint32_t maxUsers, uint32_t tableUsers) {
  // Up to 16384 users both editors arrive at 64 floors, so only the capacity differs: 5000 here
  // against 16384 in the per-user editor.
  if (In(family, {18, 22})) return Cut(InstallationTable(maxUsers, 16), tableUsers);
  return DirectLiftParams(family, maxUsers, tableUsers);
}

LiftAccessParams SubNodeLiftParams(uint8_t model, uint32_t maxUsers, bool behindFamily18Or22, uint32_t tableUsers) {
  constexpr auto kUser = LiftFrameKind::kUser;
  constexpr auto kExt = LiftFrameKind::kExtended;
  if (model >= 19 && model <= 20) return Cut(Params(15000, 64, 0, 8, kUser, kUser), tableUsers);
  if ((model >= 21 && model <= 24) || (model >= 27 && model <= 30))
    return Cut(Params(5000, 64, 0, 8, kUser, kUser), tableUsers);
  if (model >= 51 && model <= 54) return Cut(Memory(3072, 0x6800), tableUsers);
  // These models keep 64 floors however many users there are, unlike the installation table, which
  // narrows.
  if (model >= 192 && model <= 198)
    return Cut(Params(maxUsers, 64, kExtendedBase, behindFamily18Or22 ? 14 : 8, kExt, kExt), tableUsers);
  return Cut(Memory(1024, 0x2500), tableUsers);
}

void ClampLiftRange(const LiftAccessParams& params, uint32_t& first, uint32_t& last) {
  if (params.capacity == 0) {
    first = last = 0;
    return;
  }
  // The end is cut before the start is compared with it: with capacity 630, users 700 to 800
  // become 629 to 629.
  if (last >= params.capacity) last = params.capacity - 1;
  if (first > last) first = last;
}

}  // namespace vigil
