#pragma once
// The three byte frames that carry a controller command to the server (no checksum;
// "len" is the length of the body: node, command code, parameters), and the checks on
// the replies that come back in the same shapes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

// A0|area, len, body.
struct ShortCommandFrame {
  static constexpr size_t kHeader = 2;
  static std::vector<uint8_t> Build(uint8_t area, uint8_t len, const uint8_t* body);
};

// FF 00 5A A5, area << 4 | len bits 11-8, len bits 7-0, body.
struct ExtendedCommandFrame {
  static constexpr size_t kHeader = 6;
  static constexpr uint8_t kMark[4] = {0xFF, 0x00, 0x5A, 0xA5};
  static constexpr uint16_t kMaxLen = 0x0FFF;
  static std::vector<uint8_t> Build(uint8_t area, uint16_t len, const uint8_t* body);
};

// area, len, 72 1D 00 00 00, len, body.
struct RawCommandFrame {
  static constexpr size_t kHeader = 8;
  static constexpr uint8_t kInner[5] = {0x72, 0x1D, 0x00, 0x00, 0x00};
  static std::vector<uint8_t> Build(uint8_t area, uint8_t len, const uint8_t* body);
};

// The whole length of a frame of each shape (requests and replies alike) as its header
// declares it, from the first `size` bytes received; 0 while the header is not all
// there. A raw frame declares it only when its header is the raw frame's (area, len,
// 72 1D 00 00 00, len); other bytes tell no length (0).
size_t ShortFrameLength(const uint8_t* frame, size_t size);
size_t ExtendedFrameLength(const uint8_t* frame, size_t size);
size_t RawFrameLength(const uint8_t* frame, size_t size);

}  // namespace vigil
