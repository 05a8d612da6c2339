#include "sim_messages.h"

#include <cstdint>

namespace vigil::sim {

namespace {

MessageKind JsonMessage(const std::string& b, size_t& length) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < b.size(); ++i) {
    const char c = b[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') {
      if (--depth == 0) {
        length = i + 1;
        return MessageKind::Json;
      }
    }
  }
  return MessageKind::Incomplete;
}

MessageKind Sized(size_t have, size_t need, size_t& length) {
  if (have < need) return MessageKind::Incomplete;
  length = need;
  return MessageKind::Frame;
}

}  // namespace

MessageKind FirstMessage(const std::string& buffer, size_t& length) {
  if (buffer.empty()) return MessageKind::Incomplete;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer.data());
  const size_t n = buffer.size();
  if (b[0] == '{') return JsonMessage(buffer, length);
  if ((b[0] & 0xF0) == 0xA0) {
    if (n < 2) return MessageKind::Incomplete;
    return Sized(n, 2 + b[1], length);
  }
  if (b[0] == 0xFF) {
    static const uint8_t mark[4] = {0xFF, 0x00, 0x5A, 0xA5};
    for (size_t i = 1; i < 4 && i < n; ++i) {
      if (b[i] != mark[i]) return MessageKind::Garbage;
    }
    if (n < 6) return MessageKind::Incomplete;
    return Sized(n, 6 + ((b[4] & 0x0F) << 8 | b[5]), length);
  }
  if (b[0] <= 0x0F) {
    static const uint8_t inner[5] = {0x72, 0x1D, 0x00, 0x00, 0x00};
    for (size_t i = 2; i < 7 && i < n; ++i) {
      if (b[i] != inner[i - 2]) return MessageKind::Garbage;
    }
    if (n < 8) return MessageKind::Incomplete;
    return Sized(n, 8 + b[1], length);
  }
  return MessageKind::Garbage;
}

}  // namespace vigil::sim
