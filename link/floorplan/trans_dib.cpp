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
  // Whatever cannot be built keeps the composite there is.
  if (IsEmpty() || target.IsEmpty()) return;
  const widgets::Size size = GetSize();
  const int w = target.Width();
  const int h = target.Height();
  // The picture stretched to the target, the nearest pixel each, as a colour-on-colour
  // stretch takes it: only the pixels the target shows are read.
  std::vector<uint8_t> picture;
  if (!Bitmap().StretchToRgb({0, 0, size.cx, size.cy}, {w, h}, picture)) return;

  RgbImage result(w, h);
  for (int y = 0; y < h; ++y) {
    const int by = target.top + y;
    for (int x = 0; x < w; ++x) {
      const uint8_t* src = picture.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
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
