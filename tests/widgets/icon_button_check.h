#pragma once
// Whether a dialog's button is the bitmap button showing a given icon: its normal image
// holds the pixels of that icon's file at the button's icon size.
#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"

#include <wx/image.h>

#include <cstring>

namespace vigil::widgets::test {

inline bool SamePixels(const wxImage& a, const wxImage& b) {
  if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha()) return false;
  const size_t pixels = size_t(a.GetWidth()) * size_t(a.GetHeight());
  return std::memcmp(a.GetData(), b.GetData(), pixels * 3) == 0 &&
         (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0);
}

inline bool ShowsIcon(wxWindow* window, int icon) {
  auto* button = dynamic_cast<COXBitmapButton*>(window);
  if (!button || button->GetImageList().empty()) return false;
  const wxBitmap& shown = button->GetImageList()[0];
  const wxBitmapBundle file = LoadIconResource(wxString::Format("%d", icon), shown.GetSize());
  return file.IsOk() && SamePixels(shown.ConvertToImage(), file.GetBitmap(shown.GetSize()).ConvertToImage());
}

}  // namespace vigil::widgets::test
