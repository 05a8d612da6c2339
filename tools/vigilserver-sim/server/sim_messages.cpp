/*
 * Classifies the start of a receive buffer by its first byte, then checks further marker bytes and
 * finds the message length. It consumes nothing, and `length` is valid only with Json or Frame.
 */
#include "sim_messages.h"

#include <cstdint>

#include "link/command_frames.h"
#include "link/json_object_scan.h"

namespace vigil::sim {

namespace {

// A `need` of 0 means that the length is not known yet, so more bytes are awaited.
MessageKind Sized(size_t have, size_t need, size_t& length) {
  if (need == 0 || have < need) return MessageKind::Incomplete;
  length = need;
  return MessageKind::Frame;
}

}  // namespace

MessageKind FirstMessage(const std::string& buffer, size_t& length) {
  if (buffer.empty()) return MessageKind::Incomplete;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer.data());
  const size_t n = buffer.size();
  if (b[0] == '{') {
    length = JsonObjectScan().Whole(buffer.data(), n);
    return length ? MessageKind::Json : MessageKind::Incomplete;
  }
  if ((b[0] & 0xF0) == 0xA0) return Sized(n, ShortFrameLength(b, n), length);
  if (b[0] == 0xFF) {
    // Tests just the bytes received so far: FF 00 waits for more, FF 01 is refused at once.
    for (size_t i = 1; i < 4 && i < n; ++i) {
      if (b[i] != ExtendedCommandFrame::kMark[i]) return MessageKind::Garbage;
    }
    return Sized(n, ExtendedFrameLength(b, n), length);
  }
  if (b[0] <= 0x0F) {
    for (size_t i = 2; i < 7 && i < n; ++i) {
      if (b[i] != RawCommandFrame::kInner[i - 2]) return MessageKind::Garbage;
    }
    // With the full header present, a length of 0 cannot be cured by more bytes; Sized would
    // report Incomplete forever.
    if (n >= RawCommandFrame::kHeader && RawFrameLength(b, n) == 0) return MessageKind::Garbage;
    return Sized(n, RawFrameLength(b, n), length);
  }
  return MessageKind::Garbage;
}

}  // namespace vigil::sim
