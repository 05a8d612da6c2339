#pragma once
// Fitting a picture into a preview area without enlarging it.
#include "widgets/geometry.h"

namespace vigil::widgets {

// The rectangle of a srcWidth x srcHeight picture scaled down (never up) so that its
// longer side fits the area, centred in (0, 0, areaWidth, areaHeight). A picture or an
// area with a side of 0 or less gives an empty rectangle.
Rect CalcFitRect(int srcWidth, int srcHeight, int areaWidth, int areaHeight);

}  // namespace vigil::widgets
