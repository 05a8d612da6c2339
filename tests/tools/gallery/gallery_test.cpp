// Opens the widget gallery under X, waits until every widget painted, captures the
// window and keeps the capture as a screenshot of the build.
#include "gallery_frame.h"
#include "gui_test_support.h"
#include "widgets/icon_resources.h"

#include <gtest/gtest.h>

#include <wx/image.h>

namespace vigil::gallery {
namespace {

using namespace vigil::widgets;

// The ok icon's fill colour (#2e8b3a), within a small tolerance for anti-aliasing.
bool HasOkGreen(const wxImage& image, const wxRect& area) {
  for (int y = area.y; y < area.GetBottom(); ++y) {
    for (int x = area.x; x < area.GetRight(); ++x) {
      if (std::abs(image.GetRed(x, y) - 0x2E) < 8 && std::abs(image.GetGreen(x, y) - 0x8B) < 8 &&
          std::abs(image.GetBlue(x, y) - 0x3A) < 8) {
        return true;
      }
    }
  }
  return false;
}

TEST(GalleryTest, EveryWidgetDraws) {
  auto* frame = new GalleryFrame(IconFolder() + "/sample.bmp");
  frame->Show();
  ASSERT_TRUE(widgets::test::WaitForPaint(frame->Widgets()));
  const wxBitmap shot = widgets::test::CaptureWindow(frame);
  const std::string path = widgets::test::SaveScreenshot(shot, "widget_gallery");
  EXPECT_TRUE(wxFileExists(wxString::FromUTF8(path)));
  EXPECT_GT(widgets::test::CountColours(shot), 16u);

  const wxImage image = shot.ConvertToImage();
  const wxPoint origin = frame->GetScreenPosition();
  auto areaOf = [&](wxWindow* w, const Rect& r) {
    const wxPoint at = w->GetScreenPosition() - origin;
    return wxRect(at.x + r.left, at.y + r.top, r.Width(), r.Height());
  };
  // The OK button shows its icon where its layout puts it.
  COXBitmapButton* ok = frame->OkButton();
  EXPECT_TRUE(HasOkGreen(image, areaOf(ok, ok->GetLayout(false).image)));
  // The disabled button shows its disabled image, with none of the icon's colours.
  COXBitmapButton* disabled = frame->DisabledButton();
  const Rect icon = disabled->GetLayout(false).image;
  const wxRect folder = areaOf(disabled, icon);
  bool coloured = false;
  for (int y = folder.y; y < folder.GetBottom(); ++y) {
    for (int x = folder.x; x < folder.GetRight(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      coloured |= std::max({r, g, b}) - std::min({r, g, b}) > 60;
    }
  }
  EXPECT_FALSE(coloured);
  // The preview shows the sample picture's blue level inside its frame.
  CPreviewPanel* preview = frame->Preview();
  const wxRect frameRect = preview->GetPreviewRect();
  const wxPoint centre = preview->GetScreenPosition() - origin + frameRect.GetPosition() +
                         wxPoint(frameRect.width / 2, frameRect.height / 2);
  EXPECT_NEAR(image.GetBlue(centre.x, centre.y), 160, 4);
  frame->Destroy();
  widgets::test::DispatchPending();
}

}  // namespace
}  // namespace vigil::gallery
