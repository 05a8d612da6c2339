/*
 * Builds binary header fields by appending to a string, lowest byte first whatever the machine's
 * own byte order.
 */
#include "tools/config/bitmap_bytes.h"

namespace vigil::config {

void PutLe(std::string& out, uint32_t value, int bytes) {
  // Needs `bytes` to be at most 4, as a shift by 32 is undefined; 1000 in two bytes gives E8 03.
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

std::string InfoHeaderBytes(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                            uint32_t sizeImage, uint32_t coloursUsed) {
  std::string header;
  PutLe(header, 40, 4);
  PutLe(header, uint32_t(width), 4);
  PutLe(header, uint32_t(height), 4);
  PutLe(header, 1, 2);  // planes
  PutLe(header, bitCount, 2);
  PutLe(header, compression, 4);
  PutLe(header, sizeImage, 4);
  PutLe(header, 2835, 4);  // 72 dots an inch
  PutLe(header, 2835, 4);
  PutLe(header, coloursUsed, 4);
  PutLe(header, 0, 4);  // all colours important
  return header;
}

}  // namespace vigil::config
