/*
 * Builds the byte bodies that carry a run of users' floor entries to or from a lift controller,
 * and works out how many users one body may hold. UsersInLiftFrame has to be asked first, because
 * the two body builders take its count unchecked. Both builders share one header routine and end
 * in the forwarder wrapping, so a direct and a forwarded lift differ only in that last step.
 * Nothing is kept between calls.
 */
#include "access/lift/lift_frames.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr uint32_t kMemoryBoundary = 32;
constexpr uint32_t kExtendedBoundary = 2048;
constexpr uint8_t kForwarderFamily22 = 22;
// Sub-addresses above this one hang on the forwarder's second port.
constexpr uint8_t kFirstPortLifts = 8;

uint8_t Byte(uint32_t v, int shift) { return uint8_t(v >> shift); }

void AppendAddress16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(Byte(v, 8));
  out.push_back(Byte(v, 0));
}

void AppendAddress32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(Byte(v, shift));
}

// The frame header of `kind` up to and including the byte count.
std::vector<uint8_t> Header(const LiftRoute& route, const LiftAccessParams& params, LiftFrameKind kind, bool write,
                            uint32_t first, uint32_t n) {
  // User and memory frames carry this byte count in a single byte, so it must stay below 256: 16
  // users of 8 bytes give 128. Extended frames have two bytes for it.
  const uint32_t count = n * params.EntryBytes();
  std::vector<uint8_t> frame{route.target};
  switch (kind) {
    case LiftFrameKind::kUser:
      frame.push_back(write ? 0x47 : 0x48);
      AppendAddress16(frame, first);
      frame.push_back(uint8_t(count));
      break;
    case LiftFrameKind::kMemory:
      frame.push_back(write ? 0x20 : 0x12);
      AppendAddress16(frame, LiftUserAddress(params, first));
      frame.push_back(uint8_t(count));
      break;
    case LiftFrameKind::kExtended:
      frame.push_back(write ? 0xA5 : 0xA4);
      AppendAddress32(frame, LiftUserAddress(params, first));
      AppendAddress16(frame, count);
      break;
    case LiftFrameKind::kNone:
      break;
  }
  return frame;
}

}  // namespace

uint32_t LiftUserAddress(const LiftAccessParams& params, uint32_t user) {
  return params.base + params.EntryBytes() * user;
}

uint32_t UsersInLiftFrame(const LiftAccessParams& params, LiftFrameKind kind, uint32_t first, uint32_t last,
                          bool extendedBoundary) {
  // The range must not be reversed, as the unsigned subtraction would wrap.
  uint32_t n = std::min(last - first + 1, params.perFrame);
  const uint32_t boundary = kind == LiftFrameKind::kMemory                         ? kMemoryBoundary
                            : kind == LiftFrameKind::kExtended && extendedBoundary ? kExtendedBoundary
                                                                                   : 0;
  if (boundary != 0) {
    const uint32_t address = LiftUserAddress(params, first);
    // With base 0x1600 and 4 bytes per user, user 5 lies at 0x1614, 20 bytes past a 32-byte
    // boundary; the 12 bytes left hold 3 users.
    n = std::min(n, (boundary - address % boundary) / params.EntryBytes());
  }
  // At least one user is returned, so that a loop advancing by this count moves on even where an
  // entry is larger than the space before the boundary.
  return std::max<uint32_t>(n, 1);
}

std::vector<uint8_t> LiftWriteBody(const LiftRoute& route, const LiftAccessParams& params, uint32_t first,
                                   uint32_t n, const FloorTable& table) {
  std::vector<uint8_t> frame = Header(route, params, params.write, true, first, n);
  for (uint32_t user = first; user < first + n; ++user) {
    const uint8_t* entry = table.Entry(user);
    frame.insert(frame.end(), entry, entry + params.EntryBytes());
  }
  return WrapLiftFrame(route, std::move(frame));
}

std::vector<uint8_t> LiftReadBody(const LiftRoute& route, const LiftAccessParams& params, uint32_t first,
                                  uint32_t n) {
  return WrapLiftFrame(route, Header(route, params, params.read, false, first, n));
}

std::vector<uint8_t> WrapLiftFrame(const LiftRoute& route, std::vector<uint8_t> inner) {
  if (!route.forwarded) return inner;
  const uint32_t length = uint32_t(inner.size());
  std::vector<uint8_t> body{route.forwarder};
  if (route.forwarderFamily == kForwarderFamily22) {
    body.insert(body.end(), {0x30, uint8_t(route.target > kFirstPortLifts ? 2 : 1), 0x00, 0x64});
    AppendAddress16(body, length);
  } else {
    // The single length byte limits the inner frame to 255 bytes; 8 users of 8 bytes behind the
    // 8-byte extended header make 72.
    body.insert(body.end(), {0x23, uint8_t(length)});
  }
  body.insert(body.end(), inner.begin(), inner.end());
  return body;
}

}  // namespace vigil
