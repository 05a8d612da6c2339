// Fonts sized by character height on a desktop whose text is scaled: the program runs
// with GDK_DPI_SCALE 1.5, so the toolkit lays a point out as 2 pixels instead of 4/3.
#include "widgets/character_height.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>

namespace vigil::widgets {
namespace {

// Rows of ink of a capital H drawn in `font`.
int InkRows(const wxFont& font) {
  wxBitmap bitmap(400, 400, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText("H", 10, 10);
  }
  const wxImage image = bitmap.ConvertToImage();
  int top = -1, bottom = -2;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) < 128) {
        if (top < 0) top = y;
        bottom = y;
      }
  return bottom - top + 1;
}

// A character height in pixels is drawn that many pixels high whatever the scaling:
// at 1.5 times 96 pixels to the inch a point is 2 pixels, so an em of 200 pixels is a
// 100-point font, not the 150-point font of an unscaled desktop.
TEST(ScaledDesktopText, ACharacterHeightIsDrawnInPixels) {
  ASSERT_STREQ(std::getenv("GDK_DPI_SCALE"), "1.5");
  for (const double pixels : {30.0, 200.0}) {
    const wxFont byHeight(CharacterHeightFont(pixels).FaceName("Times New Roman"));
    const wxFont byPoints(wxFontInfo(pixels / 2).FaceName("Times New Roman"));
    EXPECT_EQ(InkRows(byHeight), InkRows(byPoints)) << pixels << " pixels";
    EXPECT_NEAR(CharacterHeightPixels(byHeight), pixels, 0.01);
  }
}

}  // namespace
}  // namespace vigil::widgets
