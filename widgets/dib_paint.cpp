#include "widgets/dib_paint.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vigil::widgets {

int PaintDIB(const COXDIB& dib, wxDC& dc, const wxRect& dest, const wxRect& source) {
  if (dib.IsEmpty() || dest.IsEmpty() || source.IsEmpty()) return 0;
  std::vector<uint8_t> rgb;
  const Size got = dib.ToRgb({source.x, source.y, source.GetRight() + 1, source.GetBottom() + 1}, rgb);
  if (got.cx == 0 || got.cy == 0) return 0;
  // The part of `source` inside the bitmap goes to the matching part of `dest`: source
  // pixels outside the bitmap paint nothing, they do not stretch what is inside.
  const int64_t clipX = std::max(0, source.x) - int64_t{source.x};
  const int64_t clipY = std::max(0, source.y) - int64_t{source.y};
  const auto scale = [](int64_t v, int destSide, int sourceSide) {
    return static_cast<int>(v * destSide / sourceSide);
  };
  const int left = scale(clipX, dest.width, source.width);
  const int top = scale(clipY, dest.height, source.height);
  const wxRect part(dest.x + left, dest.y + top,
                    scale(clipX + got.cx, dest.width, source.width) - left,
                    scale(clipY + got.cy, dest.height, source.height) - top);
  if (part.IsEmpty()) return 0;
  // wxImage takes ownership of malloc'ed data.
  auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
  if (!data) return 0;
  std::memcpy(data, rgb.data(), rgb.size());
  wxImage image(got.cx, got.cy, data);
  if (got.cx != part.width || got.cy != part.height) {
    image.Rescale(part.width, part.height, wxIMAGE_QUALITY_NEAREST);
  }
  dc.DrawBitmap(wxBitmap(image), part.GetTopLeft());
  return got.cy;
}

}  // namespace vigil::widgets
