#include "widgets/dib_paint.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vigil::widgets {

int PaintDIB(const COXDIB& dib, wxDC& dc, const wxRect& dest, const wxRect& source) {
  if (dib.IsEmpty() || dest.IsEmpty() || source.IsEmpty()) return 0;
  const Size size = dib.GetSize();
  const wxRect inside = source.Intersect(wxRect(0, 0, size.cx, size.cy));
  if (inside.IsEmpty()) return 0;
  // The part of `source` inside the bitmap goes to the matching part of `dest`: source
  // pixels outside the bitmap paint nothing, they do not stretch what is inside.
  const int64_t clipX = int64_t{inside.x} - source.x;
  const int64_t clipY = int64_t{inside.y} - source.y;
  const auto scale = [](int64_t v, int destSide, int sourceSide) {
    return static_cast<int>(v * destSide / sourceSide);
  };
  const int left = scale(clipX, dest.width, source.width);
  const int top = scale(clipY, dest.height, source.height);
  const wxRect part(dest.x + left, dest.y + top,
                    scale(clipX + inside.width, dest.width, source.width) - left,
                    scale(clipY + inside.height, dest.height, source.height) - top);
  if (part.IsEmpty()) return 0;
  // Only the pixels `part` shows are taken from the bitmap.
  std::vector<uint8_t> rgb;
  if (!dib.StretchToRgb({inside.x, inside.y, inside.GetRight() + 1, inside.GetBottom() + 1},
                        {part.width, part.height}, rgb)) {
    return 0;
  }
  // wxImage takes ownership of malloc'ed data.
  auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
  if (!data) return 0;
  std::memcpy(data, rgb.data(), rgb.size());
  const wxImage image(part.width, part.height, data);
  dc.DrawBitmap(wxBitmap(image), part.GetTopLeft());
  return inside.height;
}

}  // namespace vigil::widgets
