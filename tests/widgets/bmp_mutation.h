#pragma once
// Damages a BMP file for the fuzz tests of the bitmap readers: header bytes overwritten
// with random bytes or boundary numbers, bits flipped, and the file cut short.
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace vigil::widgets::test {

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
