/*
 * Builds controller commands in three frame layouts and exchanges each for one reply. The Send
 * methods build a frame and pass it to SendFrame(), which takes the link, makes sure it is
 * connected and runs ExchangeFrameLocked() under that lock. The length functions read from a
 * reply's header how long it is, which tells when it is complete. A failed exchange drops the
 * connection, so that leftover bytes cannot be taken for the next reply.
 */
#include "link/command_frames.h"

#include <algorithm>

#include "link/json_client.h"

namespace vigil {

// The area shares its byte with the marker 0xA0: area 3 with a body of 2 bytes gives 0xA3, 0x02
// and the body.
std::vector<uint8_t> ShortCommandFrame::Build(uint8_t area, uint8_t len, const uint8_t* body) {
  std::vector<uint8_t> frame{static_cast<uint8_t>(0xA0 | (area & 0x0F)), len};
  frame.insert(frame.end(), body, body + len);
  return frame;
}

std::vector<uint8_t> ExtendedCommandFrame::Build(uint8_t area, uint16_t len,
                                                 const uint8_t* body) {
  len &= kMaxLen;
  std::vector<uint8_t> frame(kMark, kMark + 4);
  // The length has 12 bits: the upper four share this byte with the area, the lower eight follow.
  // Area 2 and length 0x123 give 0x21, 0x23.
  frame.push_back(static_cast<uint8_t>((area << 4) | (len >> 8)));
  frame.push_back(static_cast<uint8_t>(len & 0xFF));
  frame.insert(frame.end(), body, body + len);
  return frame;
}

std::vector<uint8_t> RawCommandFrame::Build(uint8_t area, uint8_t len, const uint8_t* body) {
  std::vector<uint8_t> frame{area, len};
  frame.insert(frame.end(), kInner, kInner + 5);
  // The length stands twice, before and after the inner bytes; RawFrameLength() accepts a header
  // only when both agree.
  frame.push_back(len);
  frame.insert(frame.end(), body, body + len);
  return frame;
}

size_t ShortFrameLength(const uint8_t* frame, size_t size) {
  if (size < ShortCommandFrame::kHeader) return 0;
  return ShortCommandFrame::kHeader + frame[1];
}

size_t ExtendedFrameLength(const uint8_t* frame, size_t size) {
  if (size < ExtendedCommandFrame::kHeader) return 0;
  return ExtendedCommandFrame::kHeader + (static_cast<size_t>(frame[4] & 0x0F) << 8 | frame[5]);
}

size_t RawFrameLength(const uint8_t* frame, size_t size) {
  if (size < RawCommandFrame::kHeader) return 0;
  if (!std::equal(RawCommandFrame::kInner, RawCommandFrame::kInner + 5, frame + 2) || frame[7] != frame[1])
    return 0;
  return RawCommandFrame::kHeader + frame[1];
}

int CJsonClient::SendControllerCommand(uint8_t area, uint8_t len, const uint8_t* body,
                                       uint8_t* reply, size_t replySize, size_t* replyLen) {
  const auto frame = ShortCommandFrame::Build(area, len, body);
  return SendFrame(FrameKind::Short, frame.data(), frame.size(), reply, replySize, replyLen);
}

int CJsonClient::SendControllerCommandEx(uint8_t area, uint16_t len, const uint8_t* body,
                                         uint8_t* reply, size_t replySize,
                                         size_t* replyLen) {
  // The frame must fit the exchange's buffer: a body of at most 1,554 bytes.
  if (len > kFrameBuffer - ExtendedCommandFrame::kHeader) return 0;
  const auto frame = ExtendedCommandFrame::Build(area, len, body);
  return SendFrame(FrameKind::Extended, frame.data(), frame.size(), reply, replySize,
                   replyLen);
}

int CJsonClient::SendRawFrame(uint8_t area, uint8_t len, const uint8_t* body, uint8_t* reply,
                              size_t replySize, size_t* replyLen) {
  const auto frame = RawCommandFrame::Build(area, len, body);
  return SendFrame(FrameKind::Raw, frame.data(), frame.size(), reply, replySize, replyLen);
}

int CJsonClient::SendFrame(FrameKind kind, const uint8_t* frame, size_t frameSize,
                           uint8_t* reply, size_t replySize, size_t* replyLen) {
  // Cleared first, so a failed call reports no bytes. -1 means nothing was sent, for want of the
  // link or a connection; 0 means the exchange failed.
  if (replyLen) *replyLen = 0;
  auto lock = AcquireLink();
  if (!lock) return -1;
  if (!EnsureConnectedLocked()) return -1;
  return ExchangeFrameLocked(kind, frame, frameSize, reply, replySize, replyLen);
}

int CJsonClient::ExchangeFrameLocked(FrameKind kind, const uint8_t* frame, size_t frameSize,
                                     uint8_t* reply, size_t replySize, size_t* replyLen) {
  if (!m_socket.SendAll(frame, frameSize, m_timings.sendTimeoutMs)) {
    Drop();
    return 0;
  }
  size_t (*declared)(const uint8_t*, size_t) = nullptr;
  // Leading bytes left out of `reply`: a short one starts at its length byte, an extended one
  // after its four mark bytes, a raw one is handed over whole.
  size_t skip = 0;
  switch (kind) {
    case FrameKind::Short:
      declared = ShortFrameLength;
      skip = 1;
      break;
    case FrameKind::Extended:
      declared = ExtendedFrameLength;
      skip = 4;
      break;
    case FrameKind::Raw:
      declared = RawFrameLength;
      break;
  }
  uint8_t buffer[kFrameBuffer];
  size_t whole = 0;
  // Reports 0 until the declared length has arrived. A short reply declaring 3 body bytes is 5
  // long: with 4 received the result is 0, with 7 it is 5.
  const long n = ReceiveReplyLocked(buffer, sizeof buffer, [declared](const uint8_t* bytes, size_t size) {
    const size_t length = declared(bytes, size);
    return length != 0 && size >= length ? length : 0;
  }, whole);
  if (n <= 0) {
    Drop();  // a time-out's late reply must not answer the next command
    return 0;
  }
  size_t used = static_cast<size_t>(n);
  if (whole != 0) {
    used = whole;  // bytes behind the reply are no part of it
  } else if (kind != FrameKind::Raw || used >= sizeof buffer) {
    // A short or extended reply that stopped before the length it declares has its rest
    // still coming; a full buffer means the reply went on past it. Either way the
    // connection holds bytes that belong to this reply. A raw reply without a raw
    // header is taken as it came.
    Drop();
    return 0;
  }
  // Cannot go below zero: a short or extended reply gets here only when complete, so it is longer
  // than `skip`. What exceeds replySize is cut off.
  const size_t count = std::min(used - skip, replySize);
  std::copy(buffer + skip, buffer + skip + count, reply);
  if (replyLen) *replyLen = count;
  return 1;
}

}  // namespace vigil
