#pragma once
// The grey look of a button image: every colour becomes one of four grey levels by its
// luminance.
#include <cstddef>
#include <cstdint>

namespace vigil::widgets {

// Luminance (77 R + 153 G + 25 B) / 255, mapped to 0, 128, 192 or 255.
uint8_t GreyLevel(uint8_t red, uint8_t green, uint8_t blue);

// Replaces each RGB triple of `rgb` (pixelCount triples) by its grey level.
void GreyRgbPixels(uint8_t* rgb, size_t pixelCount);

}  // namespace vigil::widgets
