#pragma once
// Builds BMP files byte by byte for the reader tests, so that each test states the
// header fields it is about and can damage any of them.
#include <cstdint>
#include <string>
#include <vector>

namespace vigil::widgets::test {

struct BmpSpec {
  uint32_t headerSize = 40;  // 12 gives a core header
  int32_t width = 2;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  // Colour entries as 0xRRGGBB, written 3 or 4 bytes each.
  std::vector<uint32_t> colours;
  // Colour masks (red, green, blue) for BI_BITFIELDS: inside headers of 52 bytes and
  // more, after a 40-byte header otherwise.
  uint32_t masks[3] = {0, 0, 0};
  // Pixel bytes as stored (rows padded by the caller).
  std::string pixels;
  // Bytes between colour table and pixels; the file header's offset points past them.
  uint32_t gap = 0;
};

inline void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string BuildBmp(const BmpSpec& s) {
  std::string info;
  if (s.headerSize == 12) {
    PutLe(info, 12, 4);
    PutLe(info, static_cast<uint16_t>(s.width), 2);
    PutLe(info, static_cast<uint16_t>(s.height), 2);
    PutLe(info, s.planes, 2);
    PutLe(info, s.bitCount, 2);
  } else {
    PutLe(info, s.headerSize, 4);
    PutLe(info, static_cast<uint32_t>(s.width), 4);
    PutLe(info, static_cast<uint32_t>(s.height), 4);
    PutLe(info, s.planes, 2);
    PutLe(info, s.bitCount, 2);
    PutLe(info, s.compression, 4);
    PutLe(info, s.sizeImage, 4);
    PutLe(info, 2835, 4);
    PutLe(info, 2835, 4);
    PutLe(info, s.clrUsed, 4);
    PutLe(info, 0, 4);
    if (s.headerSize >= 52) {
      for (uint32_t m : s.masks) PutLe(info, m, 4);
    }
    while (info.size() < s.headerSize) info.push_back('\0');
    if (s.headerSize == 40 && s.compression == 3) {
      for (uint32_t m : s.masks) PutLe(info, m, 4);
    }
  }
  std::string table;
  for (uint32_t c : s.colours) {
    table.push_back(static_cast<char>(c & 0xFF));
    table.push_back(static_cast<char>((c >> 8) & 0xFF));
    table.push_back(static_cast<char>((c >> 16) & 0xFF));
    if (s.headerSize != 12) table.push_back('\0');
  }
  const uint32_t offBits = 14 + static_cast<uint32_t>(info.size() + table.size()) + s.gap;
  std::string file;
  file += "BM";
  PutLe(file, offBits + s.pixels.size(), 4);
  PutLe(file, 0, 4);
  PutLe(file, offBits, 4);
  file += info;
  file += table;
  file.append(s.gap, '\x5A');
  file += s.pixels;
  return file;
}

}  // namespace vigil::widgets::test
