#include "widgets/dib_reader.h"

#include "widgets/dib_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

namespace vigil::widgets {

size_t MemoryByteSource::Read(void* buffer, size_t count) {
  const size_t n = std::min(count, m_size - m_pos);
  if (n != 0) std::memcpy(buffer, m_data + m_pos, n);
  m_pos += n;
  return n;
}

FileByteSource::FileByteSource(std::FILE* file) : m_file(file) {
  struct stat st {};
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) {
    m_end = static_cast<uint64_t>(st.st_size);
  }
}

size_t FileByteSource::Read(void* buffer, size_t count) {
  return std::fread(buffer, 1, count, m_file);
}

std::optional<uint64_t> FileByteSource::Remaining() const {
  if (!m_end) return std::nullopt;
  const long pos = std::ftell(m_file);
  if (pos < 0 || static_cast<uint64_t>(pos) > *m_end) return uint64_t{0};
  return *m_end - static_cast<uint64_t>(pos);
}

namespace {

// Pixel rows are read in pieces of at most this many bytes.
constexpr size_t kPixelPiece = 16384;

bool ReadExact(ByteSource& source, void* buffer, size_t count) {
  return source.Read(buffer, count) == count;
}

// Skips `count` bytes; the caller has bounded count.
bool Skip(ByteSource& source, uint64_t count) {
  std::array<uint8_t, 4096> scratch;
  while (count > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, scratch.size()));
    if (!ReadExact(source, scratch.data(), n)) return false;
    count -= n;
  }
  return true;
}

bool IsKnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12: case 40: case 52: case 56: case 108: case 124: return true;
    default: return false;
  }
}

bool IsKnownBitCount(uint32_t bits) {
  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// Reads the information header that starts at the source's position.
DibError ReadInfoHeader(ByteSource& source, BitmapInfoHeader& header, uint32_t& fileHeaderSize,
                        std::array<uint8_t, 12>& masks) {
  std::array<uint8_t, 124> info{};
  if (!ReadExact(source, info.data(), 4)) return DibError::ShortRead;
  fileHeaderSize = LoadLe32(info.data());
  if (!IsKnownHeaderSize(fileHeaderSize)) return DibError::BadHeaderSize;
  if (!ReadExact(source, info.data() + 4, fileHeaderSize - 4)) return DibError::ShortRead;

  if (fileHeaderSize == kCoreHeaderSize) {
    header = {};
    header.biSize = kInfoHeaderSize;
    header.biWidth = LoadLe16(info.data() + 4);
    header.biHeight = LoadLe16(info.data() + 6);
    header.biPlanes = LoadLe16(info.data() + 8);
    header.biBitCount = LoadLe16(info.data() + 10);
  } else {
    header = LoadInfoHeader(info.data());
    header.biSize = kInfoHeaderSize;
    // Headers of 52 bytes and more carry the colour masks right after the first 40.
    if (fileHeaderSize >= 52) std::memcpy(masks.data(), info.data() + 40, masks.size());
  }
  return DibError::None;
}

// `stored` tells whether the pixels are to be kept as stored (a compression the reader
// does not draw, with `keepStored`).
DibError Validate(const BitmapInfoHeader& header, bool core, bool acceptRunLength, bool keepStored, bool& stored) {
  stored = keepStored && !core && !IsDrawnForm(header);
  // Compressed pictures (JPEG, PNG) have no bit count of their own.
  if (!IsKnownBitCount(header.biBitCount) && !(stored && header.biBitCount == 0)) return DibError::BadBitCount;
  if (core && (header.biBitCount == 16 || header.biBitCount == 32)) return DibError::BadBitCount;
  if (stored) {
    // Kept as stored: no compression test.
  } else if (header.biCompression == BI_BITFIELDS) {
    if (header.biBitCount != 16 && header.biBitCount != 32) return DibError::BadCompression;
  } else if (IsRunLengthEncoded(header.biCompression)) {
    // The encoded size cannot be worked out from the dimensions: it must be stored.
    const uint16_t bits = header.biCompression == BI_RLE8 ? 8 : 4;
    if (!acceptRunLength || core || header.biBitCount != bits || header.biSizeImage == 0) {
      return DibError::BadCompression;
    }
    if (header.biHeight < 0) return DibError::BadDimensions;  // encoded rows run bottom-up only
  } else if (header.biCompression != BI_RGB) {
    return DibError::BadCompression;
  }
  if (header.biClrUsed > kMaxDibColours) return DibError::BadColourCount;
  if (header.biWidth < 0 || header.biHeight == INT32_MIN) return DibError::BadDimensions;
  return DibError::None;
}

// Reads what follows the information header: colour masks, colour table, the bytes up
// to `offBits` (counted from the start of a file header) and the pixels.
DibError ReadBody(ByteSource& source, BitmapInfoHeader header, uint32_t fileHeaderSize,
                  uint32_t offBits, std::array<uint8_t, 12>& masks, std::vector<uint8_t>& packed,
                  bool acceptRunLength, bool keepStored) {
  const bool core = fileHeaderSize == kCoreHeaderSize;
  bool stored = false;
  if (DibError e = Validate(header, core, acceptRunLength, keepStored, stored); e != DibError::None) return e;

  // Sizes in 64 bits, checked against the limits before anything is allocated.
  const uint64_t width = static_cast<uint64_t>(header.biWidth);
  const uint64_t height = header.biHeight < 0 ? uint64_t(-int64_t{header.biHeight})
                                              : uint64_t(header.biHeight);
  if (width * height > kMaxDibPixels) return DibError::TooLarge;
  if (IsRunLengthEncoded(header.biCompression) && width * height > kMaxRunLengthPixels)
    return DibError::TooLarge;
  const uint64_t rowBytes = RowStride(header.biBitCount, width) * height;
  const uint64_t imageBytes = header.biSizeImage != 0 ? header.biSizeImage : rowBytes;
  if (imageBytes > kMaxDibBytes) return DibError::TooLarge;
  // Encoded pixels may take fewer bytes than their rows; the decoder stops at the end.
  if (imageBytes < rowBytes && !IsRunLengthEncoded(header.biCompression) && !stored) return DibError::BadDimensions;
  // Pixels kept as stored keep the header as read: filling in their size could turn a
  // form that is never drawn (run-length encoding without its data size) into one that
  // is, and the header would no longer be written back as it was.
  if (!stored) {
    header.biSizeImage = static_cast<uint32_t>(imageBytes);
    if (header.biClrUsed == 0 && header.biBitCount >= 1 && header.biBitCount <= 8)
      header.biClrUsed = 1u << header.biBitCount;
  }

  const uint32_t colours = NumColors(header);
  const uint32_t entrySize = core ? 3 : 4;
  const uint32_t fileMaskBytes =
      (fileHeaderSize == kInfoHeaderSize && header.biCompression == BI_BITFIELDS) ? 12 : 0;
  const uint64_t tableEnd = 14 + uint64_t{fileHeaderSize} + fileMaskBytes + uint64_t{colours} * entrySize;
  const uint64_t gap = offBits > tableEnd ? offBits - tableEnd : 0;
  if (gap > kMaxDibBytes) return DibError::TooLarge;
  if (auto remaining = source.Remaining()) {
    const uint64_t needed = fileMaskBytes + uint64_t{colours} * entrySize + gap + imageBytes;
    if (*remaining < needed) return DibError::ShortRead;
  }

  if (fileMaskBytes != 0 && !ReadExact(source, masks.data(), masks.size())) return DibError::ShortRead;

  const size_t maskBytes = MaskSize(header);
  const size_t bitsOffset = kInfoHeaderSize + maskBytes + size_t{colours} * 4;
  std::vector<uint8_t> block(bitsOffset);
  // The whole block at once only when the source has shown it holds the pixels; from a
  // source of unknown length it grows by what arrives.
  if (source.Remaining()) block.reserve(bitsOffset + static_cast<size_t>(imageBytes));
  StoreInfoHeader(block.data(), header);
  if (maskBytes != 0) std::memcpy(block.data() + kInfoHeaderSize, masks.data(), maskBytes);

  uint8_t* table = block.data() + kInfoHeaderSize + maskBytes;
  if (!ReadExact(source, table, size_t{colours} * entrySize)) return DibError::ShortRead;
  if (core) {
    // Widen the 3-byte entries in place, last entry first.
    for (uint32_t i = colours; i-- > 0;) {
      const uint8_t b = table[3 * i], g = table[3 * i + 1], r = table[3 * i + 2];
      table[4 * i] = b;
      table[4 * i + 1] = g;
      table[4 * i + 2] = r;
      table[4 * i + 3] = 0;
    }
  }
  if (!Skip(source, gap)) return DibError::ShortRead;
  for (uint64_t left = imageBytes; left > 0;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kPixelPiece));
    const size_t at = block.size();
    block.resize(at + piece);
    if (!ReadExact(source, block.data() + at, piece)) return DibError::ShortRead;
    left -= piece;
  }
  packed = std::move(block);
  return DibError::None;
}

}  // namespace

DibError ReadPackedDib(ByteSource& source, std::vector<uint8_t>& packed, BmpFileLayout* layout,
                       bool acceptRunLength, bool keepStored) {
  packed.clear();
  std::array<uint8_t, 14> fileHeader;
  if (!ReadExact(source, fileHeader.data(), fileHeader.size())) return DibError::ShortRead;
  if (LoadLe16(fileHeader.data()) != kBitmapFileType) return DibError::NotBitmap;
  const uint32_t offBits = LoadLe32(fileHeader.data() + 10);
  BitmapInfoHeader header{};
  uint32_t fileHeaderSize = 0;
  std::array<uint8_t, 12> masks{};
  if (DibError e = ReadInfoHeader(source, header, fileHeaderSize, masks); e != DibError::None) return e;
  if (layout) *layout = {fileHeaderSize, offBits, header.biHeight};
  return ReadBody(source, header, fileHeaderSize, offBits, masks, packed, acceptRunLength, keepStored);
}

DibError ReadPackedInfoDib(ByteSource& source, std::vector<uint8_t>& packed, bool acceptRunLength) {
  packed.clear();
  BitmapInfoHeader header{};
  uint32_t fileHeaderSize = 0;
  std::array<uint8_t, 12> masks{};
  if (DibError e = ReadInfoHeader(source, header, fileHeaderSize, masks); e != DibError::None) return e;
  // The pixels follow the colour table directly.
  return ReadBody(source, header, fileHeaderSize, 0, masks, packed, acceptRunLength, false);
}

const char* DibErrorText(DibError error) {
  switch (error) {
    case DibError::None: return "no error";
    case DibError::ShortRead: return "the file is shorter than its bitmap";
    case DibError::NotBitmap: return "not a BMP file";
    case DibError::BadHeaderSize: return "unsupported bitmap header size";
    case DibError::BadBitCount: return "unsupported number of bits per pixel";
    case DibError::BadCompression: return "unsupported bitmap compression";
    case DibError::BadColourCount: return "too many colour table entries";
    case DibError::BadDimensions: return "invalid bitmap dimensions";
    case DibError::TooLarge: return "bitmap too large";
  }
  return "unknown error";
}

}  // namespace vigil::widgets
