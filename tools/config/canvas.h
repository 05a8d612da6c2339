#pragma once
// A picture of pixels of any kind (colours, colour indices), rows from the top, that the
// tool's drawings are made on.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace vigil::config {

template <typename Pixel>
class Canvas {
 public:
  Canvas(int width, int height, Pixel fill)
      : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Pixel At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

  // Sets one pixel; pixels outside the picture are left out.
  void Set(int x, int y, Pixel pixel) {
    if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = pixel;
  }
  // Fills the rectangle from (left, top) up to, not including, (right, bottom).
  void Fill(int left, int top, int right, int bottom, Pixel pixel) {
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
      for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) Set(x, y, pixel);
    }
  }
  // Fills the ring around (cx, cy) between the radii `inner` and `outer` (0: a disc).
  void Ring(int cx, int cy, int inner, int outer, Pixel pixel) {
    for (int y = cy - outer; y <= cy + outer; ++y) {
      for (int x = cx - outer; x <= cx + outer; ++x) {
        const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d <= outer * outer && d >= inner * inner) Set(x, y, pixel);
      }
    }
  }

 private:
  int m_width;
  int m_height;
  std::vector<Pixel> m_pixels;
};

}  // namespace vigil::config
