/*
 * Builds the image list of the daily attendance list by loading one icon per status and adding
 * them in table order, so that a position in the table is the image index a row asks for.
 */
#include "eventlog/ui/daily_status_images.h"

#include "eventlog/report/daily_row.h"
#include "widgets/icon_resources.h"

#include <wx/bitmap.h>
#include <wx/log.h>

namespace vigil {

namespace {

// The image resources by image index (kDailyImagePlain to kDailyImageLocked).
constexpr const char* kDailyStatusResources[] = {"1400", "1402", "1405", "1408", "1411", "1681"};
// An image index added at the end without a resource here stops the build.
static_assert(std::size(kDailyStatusResources) == kDailyImageLocked + 1);

}  // namespace

std::unique_ptr<wxImageList> MakeDailyStatusImages() {
  const wxSize size(kDailyStatusImageSize, kDailyStatusImageSize);
  auto images = std::make_unique<wxImageList>(size.x, size.y, true, int(std::size(kDailyStatusResources)));
  for (const char* name : kDailyStatusResources) {
    wxBitmap bitmap = widgets::LoadIconResource(name, size).GetBitmap(size);
    if (!bitmap.IsOk()) {
      wxLogError("The daily list's image %s is missing from %s.", name, widgets::IconFolder());
      // A new wxImage is all black and black is the default mask colour, so this one is fully
      // transparent.
      wxImage empty(size);
      empty.SetMask(true);
      bitmap = wxBitmap(empty);
    }
    images->Add(bitmap);
  }
  return images;
}

}  // namespace vigil
