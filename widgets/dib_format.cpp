/*
 * Converts the 40-byte information header between little-endian bytes and the struct, and works
 * out from its fields which pixel forms are drawn and how large the masks, colour table and rows
 * are. The reader places the pixels of a packed bitmap by these sizes.
 */
#include "widgets/dib_format.h"

namespace vigil::widgets {

// Needs 40 readable bytes and checks nothing; biSize comes back as stored, so the reader sets it
// to 40 after cutting a longer header.
BitmapInfoHeader LoadInfoHeader(const uint8_t* b) {
  BitmapInfoHeader h{};
  h.biSize = LoadLe32(b);
  h.biWidth = static_cast<int32_t>(LoadLe32(b + 4));
  h.biHeight = static_cast<int32_t>(LoadLe32(b + 8));
  h.biPlanes = LoadLe16(b + 12);
  h.biBitCount = LoadLe16(b + 14);
  h.biCompression = LoadLe32(b + 16);
  h.biSizeImage = LoadLe32(b + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(LoadLe32(b + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(LoadLe32(b + 28));
  h.biClrUsed = LoadLe32(b + 32);
  h.biClrImportant = LoadLe32(b + 36);
  return h;
}

void StoreInfoHeader(uint8_t* b, const BitmapInfoHeader& h) {
  StoreLe32(b, h.biSize);
  StoreLe32(b + 4, static_cast<uint32_t>(h.biWidth));
  StoreLe32(b + 8, static_cast<uint32_t>(h.biHeight));
  StoreLe16(b + 12, h.biPlanes);
  StoreLe16(b + 14, h.biBitCount);
  StoreLe32(b + 16, h.biCompression);
  StoreLe32(b + 20, h.biSizeImage);
  StoreLe32(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  StoreLe32(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  StoreLe32(b + 32, h.biClrUsed);
  StoreLe32(b + 36, h.biClrImportant);
}

uint32_t NumColors(const BitmapInfoHeader& header) {
  // A stored count wins at any bit depth, so a 24-bit bitmap may carry a table too.
  if (header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool IsDrawnForm(const BitmapInfoHeader& header) {
  const uint16_t bits = header.biBitCount;
  switch (header.biCompression) {
    case BI_RGB: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_BITFIELDS: return bits == 16 || bits == 32;
    case BI_RLE8:
    case BI_RLE4:
      // A height of 0 or below fails, so with keepStored the reader holds such pixels undrawn.
      return bits == (header.biCompression == BI_RLE8 ? 8 : 4) && header.biSizeImage != 0 && header.biHeight > 0;
    default: return false;
  }
}

uint32_t PaletteSize(const BitmapInfoHeader& header) { return NumColors(header) * 4; }

// Goes by compression alone, since the reader also puts the masks of longer headers after the 40
// bytes.
uint32_t MaskSize(const BitmapInfoHeader& header) {
  return header.biCompression == BI_BITFIELDS ? 12 : 0;
}

uint64_t RowStride(uint32_t bitCount, uint64_t width) {
  // Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
  // 16 bytes.
  return (uint64_t{bitCount} * width + 31) / 32 * 4;
}

}  // namespace vigil::widgets
