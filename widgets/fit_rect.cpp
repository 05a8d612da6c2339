#include "widgets/fit_rect.h"

#include <algorithm>
#include <cstdint>

namespace vigil::widgets {

Rect CalcFitRect(int srcWidth, int srcHeight, int areaWidth, int areaHeight) {
  // A 0 x 0 picture (a crafted bitmap can claim one) would divide by zero below.
  if (srcWidth <= 0 || srcHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  int64_t width;
  int64_t height;
  if (srcHeight > srcWidth) {
    height = std::min(srcHeight, areaHeight);
    width = int64_t{srcWidth} * height / srcHeight;
  } else {
    width = std::min(srcWidth, areaWidth);
    height = int64_t{srcHeight} * width / srcWidth;
  }
  const auto left = static_cast<int32_t>((areaWidth - width) / 2);
  const auto top = static_cast<int32_t>((areaHeight - height) / 2);
  return {left, top, static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
}

}  // namespace vigil::widgets
