#pragma once
// What a controller command accepts as its reply. Each command names the last reply byte
// its caller reads; a reply that ends before that byte is a failed try whatever its
// status, so nothing is read, stored or shown from bytes that never arrived.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

enum class FrameForm { Short, Extended };

// The last reply byte a command's caller reads, counted as the caller's copy counts them
// (a short reply: byte 0 the length count, 1 the node, 2 the status; an extended reply:
// bytes 0 and 1 area and length, 2 the node, 3 the status).
struct ReplyNeed {
  size_t lastByte = 0;
  // The caller also reads as far as a short reply's length count (byte 0, the bytes that
  // follow it) says the reply runs.
  bool asCounted = false;
};

constexpr ReplyNeed ReadsThrough(size_t lastByte) { return ReplyNeed{lastByte, false}; }
// The caller reads the status and nothing after it.
constexpr ReplyNeed ReadsStatusOnly() { return ReplyNeed{0, false}; }
// The caller reads byte `lastByte` at least, and further as far as the reply's own
// length count says.
constexpr ReplyNeed ReadsAsCounted(size_t lastByte) { return ReplyNeed{lastByte, true}; }

constexpr size_t StatusByteOf(FrameForm form) { return form == FrameForm::Short ? 2 : 3; }

// True when `reply`, of `length` bytes, holds its status and every byte up to the one
// `need` names.
bool ReplyHolds(const uint8_t* reply, size_t length, ReplyNeed need, FrameForm form);

// True when the reply holds what `need` names and its status is one of `statuses` (any
// status when `statuses` is empty).
bool ReplyAccepted(const uint8_t* reply, size_t length, const std::vector<uint8_t>& statuses, ReplyNeed need,
                   FrameForm form);

}  // namespace vigil
