#pragma once
// The frames that write and read a lift controller's floor table. Multi-byte values go
// high byte first; data bytes are the first EntryBytes() bytes of each user's entry, in
// user order. A lift reached through a forwarding controller gets its frame wrapped:
// behind family 22 as [f, 0x30, port, 0x00, 0x64, L high, L low, frame] (port 2 for
// sub-addresses above 8, else 1), behind any other as [f, 0x23, L, frame].
#include "access/lift/floor_table.h"
#include "access/lift/lift_params.h"

#include <cstdint>
#include <vector>

namespace vigil {

struct LiftRoute {
  uint8_t area = 0;
  uint8_t target = 1;  // the lift controller's node, or its sub-address behind the forwarder
  bool forwarded = false;
  uint8_t forwarder = 0;  // the forwarding controller's node
  uint8_t forwarderFamily = 0;
};

// Controller memory address of `user`'s entry.
uint32_t LiftUserAddress(const LiftAccessParams& params, uint32_t user);

// Users of the next frame of `kind` from `first` to `last`: at most the users per
// frame, and for memory frames no more than reach the next 32-byte boundary; extended
// frames stop at the next 2048-byte boundary where `extendedBoundary` says so (the
// per-lift editor's frames), else they have no boundary (the per-user editor's).
uint32_t UsersInLiftFrame(const LiftAccessParams& params, LiftFrameKind kind, uint32_t first, uint32_t last,
                          bool extendedBoundary);

// Bodies of `n` users from `first`; the write takes their entries from `table`.
std::vector<uint8_t> LiftWriteBody(const LiftRoute& route, const LiftAccessParams& params, uint32_t first,
                                   uint32_t n, const FloorTable& table);
std::vector<uint8_t> LiftReadBody(const LiftRoute& route, const LiftAccessParams& params, uint32_t first,
                                  uint32_t n);

// Wraps `inner` for the forwarder of `route` (unchanged for a direct route).
std::vector<uint8_t> WrapLiftFrame(const LiftRoute& route, std::vector<uint8_t> inner);

}  // namespace vigil
