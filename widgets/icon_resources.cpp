/*
 * Finds an icon file by name, an SVG before a PNG. The folder is worked out anew on each load, so
 * a change affects later loads only.
 */
#include "widgets/icon_resources.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace vigil::widgets {

namespace {
wxString& ConfiguredFolder() {
  static wxString folder;
  return folder;
}
}  // namespace

wxString IconFolder() {
  wxString folder;
  // A variable that is set but empty counts as unset.
  if (wxGetEnv("VIGIL_WIDGET_ICONS", &folder) && !folder.empty()) return folder;
  if (!ConfiguredFolder().empty()) return ConfiguredFolder();
  return VIGIL_WIDGETS_RESOURCE_DIR;
}

void SetIconFolder(const wxString& folder) { ConfiguredFolder() = folder; }

wxBitmapBundle LoadIconResource(const wxString& name, const wxSize& size) {
  if (name.empty()) return {};
  const wxFileName svg(IconFolder(), name + ".svg");
  if (svg.FileExists()) return wxBitmapBundle::FromSVGFile(svg.GetFullPath(), size);
  const wxFileName png(IconFolder(), name + ".png");
  if (png.FileExists()) {
    wxBitmap bitmap(png.GetFullPath(), wxBITMAP_TYPE_PNG);
    if (!bitmap.IsOk()) return {};
    // Stretched to exactly `size`, so a 32 x 16 file asked for at 16 x 16 loses its proportions.
    if (bitmap.GetSize() != size) {
      wxImage image = bitmap.ConvertToImage();
      image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
      bitmap = wxBitmap(image);
    }
    return wxBitmapBundle(bitmap);
  }
  return {};
}

}  // namespace vigil::widgets
