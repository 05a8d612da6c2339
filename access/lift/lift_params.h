#pragma once
// Where a lift controller keeps its floor table and how it is reached: the number of
// users it keeps, the floor width (16, 32 or 64 floors, so 2, 4 or 8 bytes per user),
// the memory address of user 0, the users per frame, and the frames that write and read
// it, by the controller's family (direct), the capacity choice behind a forwarder, or
// the model of a sub-node.
#include <cstdint>
#include <optional>

#include <wx/string.h>

namespace vigil {

enum class LiftFrameKind {
  kNone,      // the controller has no such frame
  kUser,      // 0x47 write, 0x48 read: by user address
  kMemory,    // 0x20 write, 0x12 read: 16-bit memory address, frames within 32 bytes
  kExtended,  // 0xA5 write, 0xA4 read: 32-bit memory address, frames within 2048 bytes
              // for the per-lift editor
};

struct LiftAccessParams {
  uint32_t capacity = 0;
  uint32_t width = 32;  // floors kept per user
  uint32_t base = 0;
  uint32_t perFrame = 8;
  LiftFrameKind write = LiftFrameKind::kNone;
  LiftFrameKind read = LiftFrameKind::kNone;

  uint32_t EntryBytes() const { return width / 8; }
};

// The capacity choices of a forwarded lift.
enum class LiftCapacityChoice { k630, k1024, k3072, kInstallation };

// The family that keeps no floor table: its lifts are refused with this text.
extern const char kLiftNotSupported[];

// `tableUsers`: users of the floor table the caller keeps; a capacity above it is cut
// to it, so that no address beyond the table is ever sent or read. Empty for family 21.
// Families 18 and 22 keep the installation's users, at least 16384 (64 floors each).
std::optional<LiftAccessParams> DirectLiftParams(uint8_t family, uint32_t maxUsers, uint32_t tableUsers);
// The same for the per-lift editor, where families 18 and 22 keep exactly the
// installation's users.
std::optional<LiftAccessParams> PerLiftDirectParams(uint8_t family, uint32_t maxUsers, uint32_t tableUsers);
LiftAccessParams ForwardedLiftParams(LiftCapacityChoice choice, uint32_t maxUsers, uint8_t forwarderFamily,
                                     uint32_t tableUsers);
// A lift controller on a sub-node, by the model code it reports.
LiftAccessParams SubNodeLiftParams(uint8_t model, uint32_t maxUsers, bool behindFamily18Or22, uint32_t tableUsers);

// A user range brought into the controller's capacity: the end at most capacity - 1,
// the start at most the end.
void ClampLiftRange(const LiftAccessParams& params, uint32_t& first, uint32_t& last);

}  // namespace vigil
