/*
 * Reduces colours to four greys in place, pixel by pixel, with integer arithmetic.
 */
#include "widgets/grey_map.h"

namespace vigil::widgets {

uint8_t GreyLevel(uint8_t red, uint8_t green, uint8_t blue) {
  // The weights sum to 255, so white gives 255; pure red gives 77, hence 128.
  const unsigned luminance = (77u * red + 153u * green + 25u * blue) / 255u;
  if (luminance < 64) return 0;
  if (luminance < 160) return 128;
  if (luminance < 224) return 192;
  return 255;
}

void GreyRgbPixels(uint8_t* rgb, size_t pixelCount) {
  for (size_t i = 0; i < pixelCount; ++i, rgb += 3) {
    const uint8_t grey = GreyLevel(rgb[0], rgb[1], rgb[2]);
    rgb[0] = rgb[1] = rgb[2] = grey;
  }
}

}  // namespace vigil::widgets
