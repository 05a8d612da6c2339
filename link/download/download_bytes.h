#pragma once
// Byte helpers of the download command bodies: values go high byte first.
#include <cstdint>
#include <vector>

namespace vigil {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace vigil
