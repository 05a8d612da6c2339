#pragma once
// Writing clips for the animation control: RIFF "AVI " files with one video stream of
// bitmaps, uncompressed or run-length encoded (BI_RLE8), with a frame index.
#include "tools/config/canvas.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vigil::config {

// A picture of colour indices, rows from the top.
using IndexedPicture = Canvas<uint8_t>;

// One chunk of a RIFF file: a "RIFF" or "LIST" chunk holds its list type and the chunks
// in it, any other chunk its data.
struct RiffChunk {
  std::string id;
  std::string data;
  std::string listType;
  std::vector<RiffChunk> children;

  static RiffChunk List(const std::string& id, const std::string& type, std::vector<RiffChunk> children);
  // The chunk as written: id, size, then the list type and the chunks, or the data;
  // a pad byte after an odd size.
  std::string Bytes() const;
};

struct ClipSpec {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 8;
  uint32_t compression = 0;       // 0 uncompressed, 1 BI_RLE8, 2 BI_RLE4
  std::vector<uint32_t> palette;  // 0xRRGGBB
  uint32_t microSecondsPerFrame = 100000;
  std::vector<std::string> frames;  // each frame's pixels as stored
};

// The pixels of `picture` as stored uncompressed at 8 bits: rows from the bottom, each
// padded to four bytes.
std::string PackedRows(const IndexedPicture& picture);
// The pixels of `picture` run-length encoded (BI_RLE8): runs of equal indices, literal
// stretches between them, a line end after each row and the end-of-bitmap code.
std::string EncodeRle8(const IndexedPicture& picture);

// The whole clip as a chunk tree: the header list (main header, one stream with its
// header and bitmap format), the frames, the index.
RiffChunk AviClipTree(const ClipSpec& clip);
// Writes the clip to `path`; false with the file and the reason in `error`.
bool WriteAviClip(const wxString& path, const ClipSpec& clip, wxString& error);

}  // namespace vigil::config
