#include "widgets/character_height.h"

#include <dlfcn.h>

namespace vigil::widgets {

namespace {

// A font's point (1/72 inch) in pixels at the resolution the toolkit lays text out
// with: the desktop's text scaling changes it, 96 pixels to the inch without one.
double PixelsPerPoint() {
  struct Toolkit {
    void* (*screen)() = nullptr;
    double (*resolution)(void*) = nullptr;
  };
  static const Toolkit toolkit = [] {
    Toolkit t;
    t.screen = reinterpret_cast<decltype(t.screen)>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    t.resolution = reinterpret_cast<decltype(t.resolution)>(dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
    return t;
  }();
  double dpi = 96.0;
  if (toolkit.screen && toolkit.resolution) {
    if (void* screen = toolkit.screen(); screen) {
      const double set = toolkit.resolution(screen);
      if (set > 0) dpi = set;  // -1: no resolution set, the toolkit's 96
    }
  }
  return dpi / 72.0;
}

}  // namespace

wxFontInfo CharacterHeightFont(double pixels) { return wxFontInfo(pixels / PixelsPerPoint()); }

double CharacterHeightPixels(const wxFont& font) { return font.GetFractionalPointSize() * PixelsPerPoint(); }

}  // namespace vigil::widgets
