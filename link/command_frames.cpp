#include "link/command_frames.h"

#include <algorithm>

#include "link/json_client.h"

namespace vigil {

std::vector<uint8_t> ShortCommandFrame::Build(uint8_t area, uint8_t len, const uint8_t* body) {
  std::vector<uint8_t> frame{static_cast<uint8_t>(0xA0 | (area & 0x0F)), len};
  frame.insert(frame.end(), body, body + len);
  return frame;
}

std::vector<uint8_t> ExtendedCommandFrame::Build(uint8_t area, uint16_t len,
                                                 const uint8_t* body) {
  len &= kMaxLen;
  std::vector<uint8_t> frame(kMark, kMark + 4);
  frame.push_back(static_cast<uint8_t>((area << 4) | (len >> 8)));
  frame.push_back(static_cast<uint8_t>(len & 0xFF));
  frame.insert(frame.end(), body, body + len);
  return frame;
}

std::vector<uint8_t> RawCommandFrame::Build(uint8_t area, uint8_t len, const uint8_t* body) {
  std::vector<uint8_t> frame{area, len};
  frame.insert(frame.end(), kInner, kInner + 5);
  frame.push_back(len);
  frame.insert(frame.end(), body, body + len);
  return frame;
}

bool ShortReplyComplete(const uint8_t* reply, size_t size) {
  return size >= ShortCommandFrame::kHeader &&
         size >= ShortCommandFrame::kHeader + reply[1];
}

bool ExtendedReplyComplete(const uint8_t* reply, size_t size) {
  if (size < ExtendedCommandFrame::kHeader) return false;
  const size_t len = static_cast<size_t>(reply[4] & 0x0F) << 8 | reply[5];
  return size >= ExtendedCommandFrame::kHeader + len;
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
  uint8_t buffer[kFrameBuffer];
  const long n = m_socket.Receive(buffer, sizeof buffer, m_timings.receiveTimeoutMs);
  if (n <= 0) {
    Drop();  // a time-out's late reply must not answer the next command
    return 0;
  }
  m_lastUse = Now();
  size_t used = static_cast<size_t>(n);
  while (used < sizeof buffer && m_socket.DataReady(m_timings.gapMs)) {
    const long more = m_socket.Receive(buffer + used, sizeof buffer - used, 0);
    if (more <= 0) break;
    used += static_cast<size_t>(more);
  }
  size_t skip = 0;
  bool complete = true;
  switch (kind) {
    case FrameKind::Short:
      skip = 1;
      complete = ShortReplyComplete(buffer, used);
      break;
    case FrameKind::Extended:
      skip = 4;
      complete = ExtendedReplyComplete(buffer, used);
      break;
    case FrameKind::Raw:
      break;
  }
  // A full buffer means the reply went on past it; an incomplete one that its rest is
  // still coming. Either way the connection holds bytes that belong to this reply.
  if (used >= sizeof buffer || !complete) {
    Drop();
    return 0;
  }
  const size_t count = std::min(used - skip, replySize);
  std::copy(buffer + skip, buffer + skip + count, reply);
  if (replyLen) *replyLen = count;
  return 1;
}

}  // namespace vigil
