/*
 * Holds one bitmap as a single packed block (info header, any channel masks, colour table, pixel
 * rows) and turns it into top-down RGB triples. The readers fill the block and keep the reason of
 * a failure in m_lastError; the accessors work out where each part lies from the header on every
 * call. ToRgb clips its rectangle and leaves the work to StretchToRgb, which also decodes
 * run-length rows. To build a picture up from run-length frames, MakeCanvasFor comes first and
 * DrawRunLength then decodes each frame onto that canvas.
 */
#include "widgets/oxdib.h"

#include "widgets/dib_rle.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>

namespace vigil::widgets {

void COXDIB::Empty() { m_hDIB.clear(); }

bool COXDIB::Read(const wxString& fileName, BmpFileLayout* layout, bool acceptRunLength) {
  Empty();
  // Stands for each failure before the bytes are read, such as a file that does not open; the
  // inner Read replaces it.
  m_lastError = DibError::ShortRead;
  // Only a regular file can be a picture. Opened without waiting, so that a named pipe
  // does not block the caller until someone writes to it.
  const int fd = ::open(fileName.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read.
  // O_NONBLOCK served the open alone and is cleared again.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(fd, "rb"), &std::fclose);
  // When fdopen fails the descriptor still belongs to this method; once it succeeds, fclose closes
  // both.
  if (!file) {
    ::close(fd);
    return false;
  }
  FileByteSource source(file.get());
  return Read(source, layout, acceptRunLength);
}

bool COXDIB::Read(ByteSource& source, BmpFileLayout* layout, bool acceptRunLength, bool keepStored) {
  Empty();
  m_lastError = ReadPackedDib(source, m_hDIB, layout, acceptRunLength, keepStored);
  return m_lastError == DibError::None;
}

bool COXDIB::ReadPacked(ByteSource& source, bool acceptRunLength) {
  Empty();
  m_lastError = ReadPackedInfoDib(source, m_hDIB, acceptRunLength);
  return m_lastError == DibError::None;
}

BitmapInfoHeader COXDIB::Header() const {
  if (IsEmpty()) return {};
  return LoadInfoHeader(m_hDIB.data());
}

// A negative biHeight marks rows stored top first; the size gives the height without that sign.
Size COXDIB::GetSize() const {
  if (IsEmpty()) return {};
  const BitmapInfoHeader h = Header();
  return {h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight};
}

std::vector<RgbQuad> COXDIB::ColourTable() const {
  std::vector<RgbQuad> table;
  if (IsEmpty()) return table;
  const BitmapInfoHeader h = Header();
  const uint8_t* p = m_hDIB.data() + h.biSize + MaskSize(h);
  for (uint32_t i = 0; i < NumColors(h); ++i, p += 4) table.push_back({p[0], p[1], p[2], p[3]});
  return table;
}

// Points into m_hDIB, so the pointer holds only until the block is emptied or filled anew.
const uint8_t* COXDIB::FindBits() const {
  if (IsEmpty()) return nullptr;
  const BitmapInfoHeader h = Header();
  return m_hDIB.data() + h.biSize + MaskSize(h) + PaletteSize(h);
}

namespace {

// One colour channel of a 16- or 32-bit pixel, scaled to 0 to 255. Mask 0x03E0 gives shift 5 and
// max 31, so a field of 16 becomes 16 * 255 / 31 = 131. A zero mask leaves max at 0, which Extract
// answers with 0 instead of dividing by it.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  uint8_t Extract(uint32_t pixel) const {
    if (max == 0) return 0;
    // In 64 bits: a mask wider than 24 bits would overflow the product.
    return static_cast<uint8_t>(uint64_t{(pixel & mask) >> shift} * 255u / max);
  }
};

Channel MakeChannel(uint32_t mask) {
  Channel c;
  if (mask == 0) return c;
  c.mask = mask;
  c.shift = std::countr_zero(mask);
  c.max = mask >> c.shift;
  return c;
}

}  // namespace

// Returns the size of the part that lies inside the picture, which can be smaller than asked:
// columns -5 to 10 of a picture 8 wide give a width of 8. An empty size means no pixels.
Size COXDIB::ToRgb(const Rect& source, std::vector<uint8_t>& rgb) const {
  rgb.clear();
  const Size size = GetSize();
  const Rect clip{std::max(0, source.left), std::max(0, source.top),
                  std::min(size.cx, source.right), std::min(size.cy, source.bottom)};
  if (clip.IsEmpty() || !StretchToRgb(clip, {clip.Width(), clip.Height()}, rgb)) return {};
  return {clip.Width(), clip.Height()};
}

// Unlike ToRgb this refuses a rectangle that reaches outside the picture; `rgb` is then left
// empty.
bool COXDIB::StretchToRgb(const Rect& source, Size dest, std::vector<uint8_t>& rgb) const {
  rgb.clear();
  const Size size = GetSize();
  if (source.IsEmpty() || dest.cx <= 0 || dest.cy <= 0 || source.left < 0 || source.top < 0 ||
      source.right > size.cx || source.bottom > size.cy || !IsDrawnForm(Header())) {
    return false;
  }

  const BitmapInfoHeader h = Header();
  const std::vector<RgbQuad> table = ColourTable();
  const uint8_t* bits = FindBits();
  uint64_t stride = RowStride(h.biBitCount, static_cast<uint64_t>(size.cx));
  unsigned bitCount = h.biBitCount;
  const bool bottomUp = h.biHeight > 0;
  // Encoded rows are decoded one at a time into `decoded`, in their stored order.
  const bool encoded = IsRunLengthEncoded(h.biCompression);
  std::vector<uint8_t> decoded;
  std::optional<RunLengthDecoder> decoder;
  if (encoded) {
    decoder.emplace(bits, h.biSizeImage, h.biCompression, uint32_t(size.cx), uint32_t(size.cy));
    decoded.resize(size_t(size.cx));
    // With a stride of 0 the row pointer stays at `bits` until the decoded row replaces it.
    // Decoded rows hold one index per byte, whatever biBitCount says.
    stride = 0;
    bitCount = 8;
  }

  Channel red, green, blue;
  if (h.biCompression == BI_BITFIELDS) {
    const uint8_t* m = m_hDIB.data() + h.biSize;
    red = MakeChannel(LoadLe32(m));
    green = MakeChannel(LoadLe32(m + 4));
    blue = MakeChannel(LoadLe32(m + 8));
  } else if (h.biBitCount == 16) {
    red = MakeChannel(0x7C00);
    green = MakeChannel(0x03E0);
    blue = MakeChannel(0x001F);
  } else {
    red = MakeChannel(0xFF0000);
    green = MakeChannel(0x00FF00);
    blue = MakeChannel(0x0000FF);
  }

  // The source column of each result column.
  std::vector<int32_t> columns(size_t(dest.cx));
  // Takes the nearest column at or before the exact place: 4 columns shrunk to 2 give 0 and 2, 2
  // stretched to 4 give 0, 0, 1, 1. The product is formed in 64 bits, and the quotient stays below
  // the source width.
  for (int32_t x = 0; x < dest.cx; ++x)
    columns[size_t(x)] = source.left + int32_t(int64_t{x} * source.Width() / dest.cx);

  rgb.resize(size_t(dest.cx) * size_t(dest.cy) * 3);
  // Result rows in the order their source rows are stored, so that encoded rows are
  // decoded going forward.
  int64_t lastRow = -1;
  for (int32_t i = 0; i < dest.cy; ++i) {
    // For a bottom-up picture of 4 rows drawn into 2, i = 0 gives y 1, sourceY 2, fileRow 1, and i
    // = 1 gives y 0, sourceY 0, fileRow 3: the file row never goes back.
    const int32_t y = bottomUp ? dest.cy - 1 - i : i;
    const int32_t sourceY = source.top + int32_t(int64_t{y} * source.Height() / dest.cy);
    const uint64_t fileRow = bottomUp ? uint64_t(size.cy - 1 - sourceY) : uint64_t(sourceY);
    const uint8_t* row = bits + fileRow * stride;
    if (encoded) {
      // Stretching can ask for the same file row several times running; it is decoded once and
      // reused.
      if (int64_t(fileRow) != lastRow) {
        // Clears the row before it, so pixels the decoder does not write take index 0.
        std::fill(decoded.begin(), decoded.end(), uint8_t{0});
        decoder->DecodeRow(uint32_t(fileRow), decoded.data());
        lastRow = int64_t(fileRow);
      }
      row = decoded.data();
    }
    uint8_t* out = rgb.data() + size_t(y) * size_t(dest.cx) * 3;
    for (const int32_t x : columns) {
      switch (bitCount) {
        case 1: case 4: case 8: {
          const unsigned bpp = bitCount;
          const uint64_t bit = uint64_t(x) * bpp;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte
          // 1, shift 0, the low half.
          const unsigned shift = 8 - bpp - unsigned(bit % 8);
          const unsigned index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
          // An index past the colour table paints black.
          const RgbQuad q = index < table.size() ? table[index] : RgbQuad{0, 0, 0, 0};
          out[0] = q.rgbRed;
          out[1] = q.rgbGreen;
          out[2] = q.rgbBlue;
          break;
        }
        case 24: {
          const uint8_t* p = row + uint64_t(x) * 3;
          out[0] = p[2];
          out[1] = p[1];
          out[2] = p[0];
          break;
        }
        default: {
          const uint32_t pixel = bitCount == 16 ? LoadLe16(row + uint64_t(x) * 2)
                                                    : LoadLe32(row + uint64_t(x) * 4);
          out[0] = red.Extract(pixel);
          out[1] = green.Extract(pixel);
          out[2] = blue.Extract(pixel);
          break;
        }
      }
      out += 3;
    }
  }
  return true;
}

// `encoded` must be another object, since this one is emptied first. The canvas is uncompressed,
// bottom-up and filled with index 0.
void COXDIB::MakeCanvasFor(const COXDIB& encoded) {
  Empty();
  if (encoded.IsEmpty()) return;
  const BitmapInfoHeader from = encoded.Header();
  const Size size = encoded.GetSize();
  BitmapInfoHeader h{};
  h.biSize = kInfoHeaderSize;
  h.biWidth = size.cx;
  h.biHeight = size.cy;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(RowStride(8, uint64_t(size.cx)) * uint64_t(size.cy));
  // Written out because a count of 0 in an 8-bit header means 256 colours, more than a 4-bit
  // source's table may hold.
  h.biClrUsed = NumColors(from);
  const uint8_t* table = encoded.m_hDIB.data() + from.biSize + MaskSize(from);
  const size_t tableBytes = PaletteSize(from);
  m_hDIB.assign(kInfoHeaderSize + tableBytes + h.biSizeImage, 0);
  StoreInfoHeader(m_hDIB.data(), h);
  // The source header may be longer than the canvas's, so the table is copied to its own place
  // here.
  std::copy(table, table + tableBytes, m_hDIB.begin() + kInfoHeaderSize);
}

// Decodes straight onto the canvas without clearing it, so pixels the frame does not write keep
// their earlier value. The frame's colour table is not taken over. Data that ends early still
// counts as success.
bool COXDIB::DrawRunLength(const COXDIB& frame) {
  if (IsEmpty() || frame.IsEmpty()) return false;
  const BitmapInfoHeader h = Header();
  const BitmapInfoHeader f = frame.Header();
  if (h.biCompression != BI_RGB || h.biBitCount != 8 || h.biHeight < 0 ||
      !IsRunLengthEncoded(f.biCompression) || GetSize() != frame.GetSize()) {
    return false;
  }
  const Size size = GetSize();
  const uint64_t stride = RowStride(8, uint64_t(size.cx));
  uint8_t* bits = m_hDIB.data() + h.biSize + PaletteSize(h);
  RunLengthDecoder decoder(frame.FindBits(), f.biSizeImage, f.biCompression, uint32_t(size.cx),
                           uint32_t(size.cy));
  for (uint32_t y = 0; y < uint32_t(size.cy) && !decoder.Ended(); ++y)
    decoder.DecodeRow(y, bits + y * stride);
  return true;
}

}  // namespace vigil::widgets
