#pragma once
// Expanding run-length encoded pixels (BI_RLE8, BI_RLE4) to one colour index per byte.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil::widgets {

// The pixels of `size` encoded bytes as `width` × `height` colour indices, one byte
// each, rows in the stored order (bottom row first). Pixels that the encoding skips
// (line ends, deltas) or never reaches stay 0; runs past a row's end or past the last
// row are cut, and a stream cut short ends the picture where it stops.
std::vector<uint8_t> ExpandRunLength(const uint8_t* bits, size_t size, uint32_t compression,
                                     uint32_t width, uint32_t height);

}  // namespace vigil::widgets
