/*
 * Loads the PNG and samples three columns, at a quarter, half and three quarters of its width,
 * keeping the highest count found.
 */
#include "list_picture.h"

#include <wx/image.h>

#include <algorithm>

namespace vigil::test {

int GreyRows(const std::string& png) {
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG)) return -1;
  int most = 0;
  for (int x : {image.GetWidth() / 4, image.GetWidth() / 2, image.GetWidth() * 3 / 4}) {
    int runs = 0, length = 0;
    // One step past the bottom edge ends a run that reaches it.
    for (int y = 0; y <= image.GetHeight(); ++y) {
      const bool grey = y < image.GetHeight() && image.GetRed(x, y) == 210 &&
                        image.GetGreen(x, y) == 210 && image.GetBlue(x, y) == 210;
      if (grey) {
        ++length;
      } else {
        if (length >= 8) ++runs;
        length = 0;
      }
    }
    most = std::max(most, runs);
  }
  return most;
}

}  // namespace vigil::test
