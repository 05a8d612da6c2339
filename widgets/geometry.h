#pragma once
// Rectangles and sizes of the widget layout code, in the left/top/right/bottom form that
// the layout rules are written in (right and bottom are exclusive). Plain integers, so
// the layout can be computed and tested without a display.
#include <cstdint>

namespace vigil::widgets {

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  // Empty: no area (zero or negative width or height).
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  void Offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vigil::widgets
