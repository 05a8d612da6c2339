/*
 * Turns indexed pictures into pixel bytes and wraps finished frames in a RIFF tree that becomes an
 * AVI file. PackedRows and EncodeRle8 are alternative ways to make a frame's bytes, and the caller
 * stores their result in the clip before the tree is built. AviClipTree copies those bytes
 * unchanged, so the clip's compression and bit count must match how they were made. Sizes and
 * padding are settled only when Bytes serialises the tree, and the index offsets rely on the same
 * padding rule.
 */
#include "tools/config/avi_writer.h"

#include "tools/config/bitmap_bytes.h"
#include "tools/config/file_bytes.h"

#include <algorithm>

namespace vigil::config {

namespace {

constexpr uint32_t kHasIndex = 0x10;  // main header flag
constexpr uint32_t kKeyFrame = 0x10;  // index entry flag
constexpr uint8_t kLiteralLeast = 3;  // shorter literal stretches are written as runs

RiffChunk Plain(const std::string& id, std::string data) { return {id, std::move(data), {}, {}}; }

// The count of equal indices from `x` on, at most 255.
int RunAt(const IndexedPicture& picture, int x, int y) {
  // The pixel at `x` counts itself, so the result is at least 1 and the encoder moves on. The cap
  // keeps the count in one byte: 300 equal pixels become runs of 255 and 45.
  int n = 1;
  while (x + n < picture.Width() && n < 255 && picture.At(x + n, y) == picture.At(x, y)) ++n;
  return n;
}

}  // namespace

RiffChunk RiffChunk::List(const std::string& id, const std::string& type, std::vector<RiffChunk> children) {
  return {id, {}, type, std::move(children)};
}

std::string RiffChunk::Bytes() const {
  std::string body = data;
  if (!listType.empty()) {
    body = listType;
    for (const RiffChunk& child : children) body += child.Bytes();
  }
  // The size leaves out the chunk's own pad byte, but a parent's size includes its children's: 5
  // data bytes give size 5 and 14 bytes written.
  std::string out = id;
  PutLe(out, uint32_t(body.size()), 4);
  out += body;
  if (body.size() % 2 != 0) out += '\0';
  return out;
}

std::string PackedRows(const IndexedPicture& picture) {
  // Rounds up to a multiple of four: width 5 gives 8, width 8 stays 8.
  const size_t stride = (size_t(picture.Width()) + 3) & ~size_t{3};
  std::string rows;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < picture.Width(); ++x) row[size_t(x)] = char(picture.At(x, y));
    rows += row;
  }
  return rows;
}

std::string EncodeRle8(const IndexedPicture& picture) {
  std::string out;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    int x = 0;
    while (x < picture.Width()) {
      const int run = RunAt(picture, x, y);
      if (run >= kLiteralLeast || picture.Width() - x < kLiteralLeast) {
        out += char(run);
        out += char(picture.At(x, y));
        x += run;
        continue;
      }
      // A literal stretch: up to the next run worth its two bytes.
      int end = x;
      while (end < picture.Width() && end - x < 255 && RunAt(picture, end, y) < kLiteralLeast) ++end;
      const int count = end - x;
      // After a zero byte, the counts 0, 1 and 2 are escape codes, so one or two literals must go
      // out as runs of one. The row 5 6 7 7 7 becomes 01 05, 01 06, 03 07.
      if (count < kLiteralLeast) {
        out += char(1);
        out += char(picture.At(x, y));
        ++x;
        continue;
      }
      out += '\0';
      out += char(count);
      for (int k = x; k < end; ++k) out += char(picture.At(k, y));
      // Literal data is padded to an even length: 1 2 3 before a long run is stored as 00 03 01 02
      // 03 00.
      if (count % 2 != 0) out += '\0';
      x = end;
    }
    out += '\0';
    out += char(y == 0 ? 1 : 0);  // the end of the bitmap after the top row, else of the line
  }
  return out;
}

RiffChunk AviClipTree(const ClipSpec& clip) {
  const uint32_t frames = uint32_t(clip.frames.size());
  size_t largest = 0;
  for (const std::string& frame : clip.frames) largest = std::max(largest, frame.size());

  std::string mainHeader;
  PutLe(mainHeader, clip.microSecondsPerFrame, 4);
  PutLe(mainHeader, 0, 4);  // bytes a second: not given
  PutLe(mainHeader, 0, 4);  // padding granularity
  PutLe(mainHeader, kHasIndex, 4);
  PutLe(mainHeader, frames, 4);
  PutLe(mainHeader, 0, 4);  // initial frames
  PutLe(mainHeader, 1, 4);  // streams
  PutLe(mainHeader, uint32_t(largest), 4);
  PutLe(mainHeader, uint32_t(clip.width), 4);
  PutLe(mainHeader, uint32_t(clip.height), 4);
  mainHeader.append(16, '\0');

  const bool encoded = clip.compression != 0;
  std::string streamHeader = "vids";
  streamHeader += encoded ? "RLE " : "DIB ";
  PutLe(streamHeader, 0, 4);  // flags
  PutLe(streamHeader, 0, 4);  // priority and language
  PutLe(streamHeader, 0, 4);  // initial frames
  // Rate divided by scale gives the speed: 1000000 / 100000 is 10 frames a second.
  PutLe(streamHeader, clip.microSecondsPerFrame, 4);  // scale: the rate is frames a second
  PutLe(streamHeader, 1000000, 4);
  PutLe(streamHeader, 0, 4);  // start
  PutLe(streamHeader, frames, 4);
  PutLe(streamHeader, uint32_t(largest), 4);
  PutLe(streamHeader, 0xFFFFFFFF, 4);  // quality: the default
  PutLe(streamHeader, 0, 4);           // sample size: frames vary
  PutLe(streamHeader, 0, 2);
  PutLe(streamHeader, 0, 2);
  PutLe(streamHeader, uint32_t(clip.width), 2);
  PutLe(streamHeader, uint32_t(clip.height), 2);

  std::string format = InfoHeaderBytes(clip.width, clip.height, clip.bitCount, clip.compression,
                                       uint32_t(largest), uint32_t(clip.palette.size()));
  for (const uint32_t colour : clip.palette) PutLe(format, colour, 4);  // blue, green, red, 0

  const std::string frameId = encoded ? "00dc" : "00db";
  std::vector<RiffChunk> movie;
  std::string index;
  // Each entry points at a chunk's id, so the first frame lies just past the four bytes of "movi".
  uint32_t offset = 4;  // from the movie list's type
  for (const std::string& frame : clip.frames) {
    movie.push_back(Plain(frameId, frame));
    index += frameId;
    PutLe(index, kKeyFrame, 4);
    PutLe(index, offset, 4);
    PutLe(index, uint32_t(frame.size()), 4);
    // Steps over the 8-byte chunk header, the data and its pad, as Bytes writes them: after a
    // 5-byte frame, 4 becomes 18.
    offset += uint32_t(8 + frame.size() + frame.size() % 2);
  }

  return RiffChunk::List(
      "RIFF", "AVI ",
      {RiffChunk::List("LIST", "hdrl",
                       {Plain("avih", mainHeader),
                        RiffChunk::List("LIST", "strl", {Plain("strh", streamHeader), Plain("strf", format)})}),
       RiffChunk::List("LIST", "movi", std::move(movie)), Plain("idx1", index)});
}

bool WriteAviClip(const wxString& path, const ClipSpec& clip, wxString& error) {
  return WriteFileBytes(path, AviClipTree(clip).Bytes(), error);
}

}  // namespace vigil::config
