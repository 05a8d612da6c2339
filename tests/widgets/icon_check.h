#pragma once
// Whether a bitmap button shows a given icon: its normal image is, pixel for pixel, the
// icon file of that name (icon_resources.h) drawn at the image's size.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>

#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"

namespace vigil::widgets::test {

inline ::testing::AssertionResult ShowsIcon(const COXBitmapButton* button, const wxString& icon) {
  if (!button) return ::testing::AssertionFailure() << "no bitmap button";
  if (button->GetImageList().empty()) return ::testing::AssertionFailure() << "no image";
  const wxImage shown = button->GetImageList()[0].ConvertToImage();
  const wxBitmapBundle file = LoadIconResource(icon, shown.GetSize());
  if (!file.IsOk()) return ::testing::AssertionFailure() << "no icon " << icon;
  const wxImage expected = file.GetBitmap(shown.GetSize()).ConvertToImage();
  if (expected.GetSize() != shown.GetSize() ||
      std::memcmp(expected.GetData(), shown.GetData(), size_t(shown.GetWidth()) * shown.GetHeight() * 3) != 0)
    return ::testing::AssertionFailure() << "the image is not icon " << icon;
  return ::testing::AssertionSuccess();
}

}  // namespace vigil::widgets::test
