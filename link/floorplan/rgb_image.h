#pragma once
// A picture in memory as RGB triples, top row first: the drawing surface of a plan
// (its background as drawn) and the composed symbol pictures.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width × height × 3 bytes

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3) {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  uint8_t* Pixel(int x, int y) { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
  const uint8_t* Pixel(int x, int y) const {
    return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
  }
};

}  // namespace vigil
