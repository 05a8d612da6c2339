#include "widgets/dib_paint.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>

namespace vigil::widgets {

int PaintDIB(const COXDIB& dib, wxDC& dc, const wxRect& dest, const wxRect& source) {
  if (dib.IsEmpty() || dest.IsEmpty()) return 0;
  std::vector<uint8_t> rgb;
  const Size got = dib.ToRgb({source.x, source.y, source.GetRight() + 1, source.GetBottom() + 1}, rgb);
  if (got.cx == 0 || got.cy == 0) return 0;
  // wxImage takes ownership of malloc'ed data.
  auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
  if (!data) return 0;
  std::memcpy(data, rgb.data(), rgb.size());
  wxImage image(got.cx, got.cy, data);
  if (got.cx != dest.width || got.cy != dest.height) {
    image.Rescale(dest.width, dest.height, wxIMAGE_QUALITY_NEAREST);
  }
  dc.DrawBitmap(wxBitmap(image), dest.GetTopLeft());
  return got.cy;
}

}  // namespace vigil::widgets
