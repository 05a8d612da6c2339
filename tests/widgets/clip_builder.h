#pragma once
// Clips for the tests of the clip reader and the windows that play clips: a few frames
// of a small picture, each frame in a colour of its own, in every stored form a clip
// may have. Written with the program's own clip writer.
#include "tools/config/avi_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vigil::widgets::test {

// The colours of the test clips: the background, then one per frame.
inline const std::vector<uint32_t> kClipPalette = {0x000000, 0xE02020, 0x20C040, 0x2040E0,
                                                   0xF0C020, 0xA040C0, 0x20C0C0, 0xFFFFFF};

// Frame `frame` of a width × height clip: its own colour everywhere but a block at the
// top left in the background colour (which shows which way up the rows are) and a
// bar whose place moves with the frame.
inline config::IndexedPicture ClipPicture(int width, int height, int frame) {
  config::IndexedPicture picture(width, height, uint8_t(1 + frame % 7));
  picture.Fill(0, 0, width / 3, height / 3, 0);
  const int bar = (frame * 7) % width;
  picture.Fill(bar, height / 2, bar + 2, height, uint8_t(1 + (frame + 3) % 7));
  return picture;
}

enum class ClipForm { kRle8, kRaw8, kRaw24, kRle4 };

// Rows of 24-bit pixels from the bottom, padded to four bytes.
inline std::string Rows24(const config::IndexedPicture& picture) {
  const size_t stride = (size_t(picture.Width()) * 3 + 3) & ~size_t{3};
  std::string rows;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t c = kClipPalette[picture.At(x, y)];
      row[size_t(x) * 3] = char(c & 0xFF);
      row[size_t(x) * 3 + 1] = char((c >> 8) & 0xFF);
      row[size_t(x) * 3 + 2] = char((c >> 16) & 0xFF);
    }
    rows += row;
  }
  return rows;
}

// BI_RLE4: each row as runs of at most 254 equal indices (two equal nibbles), a line
// end after each row, the end code after the last.
inline std::string EncodeRle4(const config::IndexedPicture& picture) {
  std::string out;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width();) {
      int n = 1;
      while (x + n < picture.Width() && n < 254 && picture.At(x + n, y) == picture.At(x, y)) ++n;
      out += char(n);
      out += char(picture.At(x, y) << 4 | picture.At(x, y));
      x += n;
    }
    out += '\0';
    out += char(y == 0 ? 1 : 0);
  }
  return out;
}

inline config::ClipSpec TestClip(ClipForm form, int width, int height, int frames,
                                 uint32_t microSeconds = 150000) {
  config::ClipSpec clip;
  clip.width = width;
  clip.height = height;
  clip.microSecondsPerFrame = microSeconds;
  clip.bitCount = form == ClipForm::kRaw24 ? 24 : form == ClipForm::kRle4 ? 4 : 8;
  clip.compression = form == ClipForm::kRle8 ? 1 : form == ClipForm::kRle4 ? 2 : 0;
  if (form != ClipForm::kRaw24) clip.palette = kClipPalette;
  for (int i = 0; i < frames; ++i) {
    const config::IndexedPicture picture = ClipPicture(width, height, i);
    switch (form) {
      case ClipForm::kRle8: clip.frames.push_back(config::EncodeRle8(picture)); break;
      case ClipForm::kRaw8: clip.frames.push_back(config::PackedRows(picture)); break;
      case ClipForm::kRaw24: clip.frames.push_back(Rows24(picture)); break;
      case ClipForm::kRle4: clip.frames.push_back(EncodeRle4(picture)); break;
    }
  }
  return clip;
}

inline std::vector<uint8_t> ClipBytes(const config::RiffChunk& tree) {
  const std::string bytes = tree.Bytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace vigil::widgets::test
