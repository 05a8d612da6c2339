#include "widgets/character_height.h"

namespace vigil::widgets {

namespace {

// Pixels of a screen of 96 pixels to the inch in a point (1/72 inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

wxFontInfo CharacterHeightFont(double pixels) { return wxFontInfo(pixels / kPixelsPerPoint); }

double CharacterHeightPixels(const wxFont& font) { return font.GetFractionalPointSize() * kPixelsPerPoint; }

}  // namespace vigil::widgets
