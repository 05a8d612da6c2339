#pragma once
// Records of the BMP file format and of a packed device-independent bitmap. All values
// are little-endian in files; the structs document the layout and are filled field by
// field, never by copying raw bytes over them.
#include <cstdint>

namespace vigil::widgets {

constexpr uint16_t kBitmapFileType = 0x4D42;  // "BM"

struct BitmapFileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
} __attribute__((packed));
static_assert(sizeof(BitmapFileHeader) == 14);

struct BitmapCoreHeader {
  uint32_t bcSize;
  uint16_t bcWidth;
  uint16_t bcHeight;
  uint16_t bcPlanes;
  uint16_t bcBitCount;
};
static_assert(sizeof(BitmapCoreHeader) == 12);

struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RgbQuad {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};
static_assert(sizeof(RgbQuad) == 4);

// Compression values the reader accepts (run-length encoding only when asked to).
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

// Whether the pixels of this header are run-length encoded (8 or 4 bits per pixel).
inline bool IsRunLengthEncoded(uint32_t compression) {
  return compression == BI_RLE8 || compression == BI_RLE4;
}

// Whether the pixels of this header have a form the bitmap code draws: uncompressed at
// 1, 4, 8, 16, 24 or 32 bits, colour masks at 16 or 32 bits, or bottom-up run-length
// encoding of its own bit count with its data size. Pixels of any other form are only
// held and written back as stored.
bool IsDrawnForm(const BitmapInfoHeader& header);

// Header sizes of the known BMP header versions (core, info, v2, v3, v4, v5).
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Limits on what a bitmap may claim: pixel data and pixel count.
constexpr uint64_t kMaxDibBytes = uint64_t{256} << 20;
constexpr uint64_t kMaxDibPixels = uint64_t{1} << 26;
constexpr uint32_t kMaxDibColours = 256;
// Run-length encoded pixels carry no size of their own: a few bytes may claim any
// width and height. Such pictures (and clip frames) are held to this many pixels.
constexpr uint64_t kMaxRunLengthPixels = uint64_t{1} << 24;

// Reads and writes little-endian values at any alignment.
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The information header at the start of a packed bitmap, and its serialised form.
BitmapInfoHeader LoadInfoHeader(const uint8_t* bytes);
void StoreInfoHeader(uint8_t* bytes, const BitmapInfoHeader& header);

// Colour entries of a bitmap with this header: biClrUsed when non-zero, otherwise 2, 16
// or 256 for 1, 4 or 8 bits per pixel, otherwise 0.
uint32_t NumColors(const BitmapInfoHeader& header);
// Size of the colour table in bytes.
uint32_t PaletteSize(const BitmapInfoHeader& header);
// Size of the colour masks that follow a 40-byte header with BI_BITFIELDS (12 or 0).
uint32_t MaskSize(const BitmapInfoHeader& header);
// Bytes of one pixel row, padded to a multiple of 4.
uint64_t RowStride(uint32_t bitCount, uint64_t width);

}  // namespace vigil::widgets
