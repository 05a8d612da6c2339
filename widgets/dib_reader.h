#pragma once
// Reading a BMP file into a packed device-independent bitmap: a 40-byte information
// header, the three colour masks of a BI_BITFIELDS bitmap, the colour table of 4-byte
// entries, then the pixel rows. Every header value is checked against fixed limits and
// against the bytes actually left before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace vigil::widgets {

enum class DibError {
  None,
  ShortRead,        // the file ends before the header, colour table or pixels do
  NotBitmap,        // no "BM" file header
  BadHeaderSize,    // not a 12, 40, 52, 56, 108 or 124-byte information header
  BadBitCount,      // not 1, 4, 8, 16, 24 or 32 bits per pixel
  BadCompression,   // compressed bitmaps (or run-length encoding not asked for, not
                    // of its bit count, or without its data size), or bit fields
                    // outside 16 and 32 bits
  BadColourCount,   // more than 256 colour entries
  BadDimensions,    // negative width, or pixel data smaller than the rows need
  TooLarge,         // more pixels or pixel bytes than the limits allow (run-length
                    // encoded pictures: kMaxRunLengthPixels)
};

// A source of bytes for the reader.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes; returns how many were read (fewer only at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Bytes left to read, when the source knows.
  virtual std::optional<uint64_t> Remaining() const = 0;
};

class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(const void* data, size_t size)
      : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
  size_t Read(void* buffer, size_t count) override;
  std::optional<uint64_t> Remaining() const override { return m_size - m_pos; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Reads from an open file from its current position; the file stays the caller's.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(std::FILE* file);
  size_t Read(void* buffer, size_t count) override;
  std::optional<uint64_t> Remaining() const override;

 private:
  std::FILE* m_file;
  std::optional<uint64_t> m_end;
};

// What the file itself says about its layout, before the reader normalises the header:
// callers with stricter rules than the reader's (one header form only, the pixel offset
// covering the colour table) check these.
struct BmpFileLayout {
  uint32_t headerSize = 0;  // size field of the information header as stored
  uint32_t offBits = 0;     // offset of the pixels from the file start, as stored
  int32_t height = 0;       // as stored: negative for top-down rows
};

// Reads a whole BMP file from `source` into `packed`. On failure `packed` is empty.
// Core (12-byte) headers are widened to a 40-byte header with 4-byte colour entries;
// larger headers are cut to their first 40 bytes (their colour masks are kept). A
// biClrUsed of 0 becomes the full table size for up to 8 bits per pixel, and a
// biSizeImage of 0 the size of the rows. The pixel data starts at the file header's
// offset when that lies past the colour table, else right after the colour table.
// `layout`, when given, receives the stored values of a file whose headers could be read.
// With `acceptRunLength`, bottom-up bitmaps of 8 bits with BI_RLE8 and of 4 bits with
// BI_RLE4 are read too, their biSizeImage bytes kept as stored (encoded). With
// `keepStored`, pixels of any other compression (or of run-length encoding outside
// those forms) are read too, biSizeImage bytes (the rows' size when 0) kept as stored,
// never drawn (IsDrawnForm), with the information header as read (neither its data
// size nor its colour count filled in); a compressed picture's bit count may then be 0.
DibError ReadPackedDib(ByteSource& source, std::vector<uint8_t>& packed,
                       BmpFileLayout* layout = nullptr, bool acceptRunLength = false,
                       bool keepStored = false);

// Reads a packed bitmap without a file header, as a clip stores its frames: the
// information header, the colour masks and colour table, then the pixels right after
// them. The same checks and normalisation as ReadPackedDib.
DibError ReadPackedInfoDib(ByteSource& source, std::vector<uint8_t>& packed,
                           bool acceptRunLength = false);

// Text of an error, for logs.
const char* DibErrorText(DibError error);

}  // namespace vigil::widgets
