#include "link/floorplan/trans_dib.h"

#include <cstring>

namespace vigil {

void CTransDIB::FreeComposite() {
  m_composite = RgbImage();
  m_rect = {};
}

void CTransDIB::ClearAll() {
  Clear();
  FreeComposite();
}

void CTransDIB::ComposeTransparent(const RgbImage& background, const widgets::Rect& target) {
  FreeComposite();
  if (IsEmpty() || target.IsEmpty()) return;
  const widgets::Size size = GetSize();
  std::vector<uint8_t> picture;
  if (Bitmap().ToRgb({0, 0, size.cx, size.cy}, picture) != size) return;

  const int w = target.Width();
  const int h = target.Height();
  RgbImage result(w, h);
  for (int y = 0; y < h; ++y) {
    // Nearest pixel of the picture, as a colour-on-colour stretch takes it.
    const int sy = static_cast<int>(int64_t{y} * size.cy / h);
    const int by = target.top + y;
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(int64_t{x} * size.cx / w);
      const uint8_t* src = picture.data() + (size_t(sy) * size_t(size.cx) + size_t(sx)) * 3;
      uint8_t* out = result.Pixel(x, y);
      if (src[0] != 0 || src[1] != 0 || src[2] != 0) {
        std::memcpy(out, src, 3);
        continue;
      }
      const int bx = target.left + x;
      if (bx >= 0 && by >= 0 && bx < background.width && by < background.height) {
        std::memcpy(out, background.Pixel(bx, by), 3);
      }  // else stays black
    }
  }
  m_composite = std::move(result);
  m_rect = target;
}

}  // namespace vigil
