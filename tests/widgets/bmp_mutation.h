#pragma once
// The corpus of the fuzz tests of the bitmap readers: valid seed files, and damage done
// to them (header bytes overwritten with random bytes or boundary numbers, bits
// flipped, the file cut short).
#include "bmp_builder.h"

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace vigil::widgets::test {

// A valid 5 x 3 file with a header of `headerSize` bytes and `bits` per pixel: a full
// colour table up to 8 bits, colour masks at 16 and 32 (none in a core header).
inline std::string SeedBitmap(uint32_t headerSize, uint16_t bits) {
  BmpSpec s;
  s.headerSize = headerSize;
  s.bitCount = bits;
  s.width = 5;
  s.height = 3;
  if (bits <= 8) {
    for (uint32_t i = 0; i < (1u << bits); ++i) s.colours.push_back(i * 0x030507u);
  }
  if (bits == 16 || bits == 32) {
    s.compression = headerSize == 12 ? 0 : 3;
    s.masks[0] = bits == 16 ? 0xF800 : 0xFF0000;
    s.masks[1] = bits == 16 ? 0x07E0 : 0x00FF00;
    s.masks[2] = bits == 16 ? 0x001F : 0x0000FF;
  }
  const size_t stride = (size_t(bits) * 5 + 31) / 32 * 4;
  for (size_t i = 0; i < stride * 3; ++i) s.pixels.push_back(static_cast<char>(i * 37));
  return BuildBmp(s);
}

inline void Mutate(std::string& file, std::mt19937& rng) {
  static const uint32_t boundaries[] = {0,          1,          2,          3,          4,
                                        12,         39,         40,         41,         124,
                                        255,        256,        257,        0x7FFF,     0x8000,
                                        0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                        0xFFFFFFFE, 0x40000000, 0x20000000};
  const size_t span = std::min<size_t>(file.size(), 14 + 124 + 12);
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && span > 0; ++e) {
    const size_t at = rng() % span;
    switch (rng() % 4) {
      case 0:  // one random byte
        file[at] = static_cast<char>(rng());
        break;
      case 1: {  // a boundary value over a 32-bit field
        const uint32_t v = boundaries[rng() % std::size(boundaries)];
        for (size_t i = 0; i < 4 && at + i < file.size(); ++i) {
          file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        break;
      }
      case 2: {  // a boundary value over a 16-bit field
        const uint32_t v = boundaries[rng() % std::size(boundaries)];
        file[at] = static_cast<char>(v & 0xFF);
        if (at + 1 < file.size()) file[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        break;
      }
      default:  // flip a bit
        file[at] = static_cast<char>(file[at] ^ (1 << (rng() % 8)));
        break;
    }
  }
  if (rng() % 4 == 0) file.resize(rng() % (file.size() + 1));
}

}  // namespace vigil::widgets::test
