// Reading BMP files: each supported header and pixel form, and damaged files that must
// be refused before anything is allocated.
#include "bmp_builder.h"
#include "test_support.h"
#include "widgets/dib_reader.h"
#include "widgets/dib_rle.h"
#include "widgets/oxdib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil::widgets {
namespace {

using test::BmpSpec;
using test::BuildBmp;

class DibFileTest : public ::testing::Test {
 protected:
  // Writes `bytes` to a file and reads it with a fresh COXDIB.
  bool ReadBytes(const std::string& bytes) {
    const std::string path = m_dir.File("picture.bmp");
    vigil::test::WriteFileBytes(path, bytes);
    return m_dib.Read(wxString::FromUTF8(path));
  }
  // RGB triple of pixel (x, y), top row 0, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const {
    std::vector<uint8_t> rgb;
    const Size got = m_dib.ToRgb({x, y, x + 1, y + 1}, rgb);
    EXPECT_EQ(got, (Size{1, 1}));
    if (rgb.size() != 3) return 0xDEADBEEF;
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
  }

  vigil::test::TempDir m_dir;
  COXDIB m_dib;
};

// 2 x 2, 24 bits: bottom row blue, green; top row red, white.
BmpSpec TwentyFourBit() {
  BmpSpec s;
  s.pixels = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8) +
             std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
  return s;
}

TEST_F(DibFileTest, TwentyFourBitHasNoColourTable) {
  ASSERT_TRUE(ReadBytes(BuildBmp(TwentyFourBit())));
  EXPECT_EQ(m_dib.GetSize(), (Size{2, 2}));
  EXPECT_TRUE(m_dib.ColourTable().empty());
  EXPECT_EQ(m_dib.Header().biSizeImage, 16u);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
}

TEST_F(DibFileTest, EightBitWithoutCountGetsFullTable) {
  BmpSpec s;
  s.bitCount = 8;
  s.width = 3;
  s.height = 1;
  for (uint32_t i = 0; i < 256; ++i) s.colours.push_back(i * 0x010101u);
  s.pixels = std::string("\x00\x80\xFF\x00", 4);
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(m_dib.ColourTable().size(), 256u);
  EXPECT_EQ(m_dib.Header().biClrUsed, 256u);
  EXPECT_EQ(Pixel(1, 0), 0x808080u);
  EXPECT_EQ(Pixel(2, 0), 0xFFFFFFu);
}

TEST_F(DibFileTest, EightBitWithSixteenColours) {
  BmpSpec s;
  s.bitCount = 8;
  s.width = 2;
  s.height = 1;
  s.clrUsed = 16;
  for (uint32_t i = 0; i < 16; ++i) s.colours.push_back(i * 0x110000u);
  // Index 200 lies past the 16 entries and paints black instead of reading past them.
  s.pixels = std::string("\x0F\xC8\x00\x00", 4);
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(m_dib.ColourTable().size(), 16u);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x000000u);
}

TEST_F(DibFileTest, CoreHeaderIsWidened) {
  BmpSpec s;
  s.headerSize = 12;
  s.bitCount = 1;
  s.width = 9;
  s.height = 1;
  s.colours = {0x102030, 0xA0B0C0};
  s.pixels = std::string("\x80\x80\x00\x00", 4);  // pixels 0 and 8 set
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(m_dib.Header().biSize, 40u);
  const auto table = m_dib.ColourTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].rgbRed, 0xA0);
  EXPECT_EQ(table[1].rgbGreen, 0xB0);
  EXPECT_EQ(table[1].rgbBlue, 0xC0);
  EXPECT_EQ(table[1].rgbReserved, 0);
  EXPECT_EQ(Pixel(0, 0), 0xA0B0C0u);
  EXPECT_EQ(Pixel(1, 0), 0x102030u);
  EXPECT_EQ(Pixel(8, 0), 0xA0B0C0u);
}

TEST_F(DibFileTest, FourBitNibbles) {
  BmpSpec s;
  s.bitCount = 4;
  s.width = 3;
  s.height = 1;
  for (uint32_t i = 0; i < 16; ++i) s.colours.push_back(i);
  s.pixels = std::string("\x12\x30\x00\x00", 4);
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(Pixel(0, 0), 1u);
  EXPECT_EQ(Pixel(1, 0), 2u);
  EXPECT_EQ(Pixel(2, 0), 3u);
}

TEST_F(DibFileTest, SixteenBitFiveFiveFive) {
  BmpSpec s;
  s.bitCount = 16;
  s.width = 2;
  s.height = 1;
  s.pixels = std::string("\x00\x7C\x1F\x00", 4);  // red, blue
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x0000FFu);
}

TEST_F(DibFileTest, BitFieldsFromLargeHeaderOrAfterInfoHeader) {
  for (uint32_t headerSize : {40u, 56u, 108u, 124u}) {
    BmpSpec s;
    s.headerSize = headerSize;
    s.bitCount = 16;
    s.compression = 3;
    s.width = 1;
    s.height = 1;
    s.masks[0] = 0xF800;  // 5-6-5
    s.masks[1] = 0x07E0;
    s.masks[2] = 0x001F;
    s.pixels = std::string("\xE0\x07\x00\x00", 4);  // pure green
    ASSERT_TRUE(ReadBytes(BuildBmp(s))) << headerSize;
    EXPECT_EQ(Pixel(0, 0), 0x00FF00u) << headerSize;
  }
}

// Masks wider than 24 bits scale to 0..255 without the product overflowing 32 bits.
TEST_F(DibFileTest, WideBitFieldMasksScaleFully) {
  BmpSpec s;
  s.bitCount = 32;
  s.compression = 3;
  s.width = 2;
  s.height = 1;
  s.masks[0] = 0xFFFFFFFF;
  s.masks[1] = 0;
  s.masks[2] = 0x01FFFFFF;
  s.pixels = std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x80", 8);
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(Pixel(0, 0), 0xFF00FFu);
  EXPECT_EQ(Pixel(1, 0), 0x7F0000u);
}

TEST_F(DibFileTest, ThirtyTwoBitAndTopDown) {
  BmpSpec s;
  s.bitCount = 32;
  s.width = 1;
  s.height = -2;  // top row first
  s.pixels = std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(m_dib.GetSize(), (Size{1, 2}));
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(0, 1), 0x0000FFu);
}

TEST_F(DibFileTest, PixelsStartAtTheFileOffset) {
  BmpSpec s = TwentyFourBit();
  s.gap = 10;
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
}

TEST_F(DibFileTest, ZeroByZeroPictureReadsEmptyOfPixels) {
  BmpSpec s;
  s.width = 0;
  s.height = 0;
  ASSERT_TRUE(ReadBytes(BuildBmp(s)));
  EXPECT_EQ(m_dib.GetSize(), (Size{0, 0}));
  std::vector<uint8_t> rgb;
  EXPECT_EQ(m_dib.ToRgb({0, 0, 10, 10}, rgb), (Size{0, 0}));
  EXPECT_TRUE(rgb.empty());
}

TEST_F(DibFileTest, MissingFileFails) {
  EXPECT_FALSE(m_dib.Read(wxString::FromUTF8(m_dir.File("absent.bmp"))));
  EXPECT_TRUE(m_dib.IsEmpty());
}

// A named pipe (or a device) chosen in the file dialog is no picture: refused at once
// instead of blocking the window until someone writes to it.
TEST_F(DibFileTest, PipeIsRefusedWithoutWaiting) {
  const std::string fifo = m_dir.File("picture.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] {
    COXDIB dib;
    return dib.Read(wxString::FromUTF8(fifo));
  });
  // A bound against a hang, not a timing expectation: on a hang, a writer comes and
  // goes so the reader returns, and the test fails.
  if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
    ADD_FAILURE() << "reading a named pipe blocked";
  }
  EXPECT_FALSE(read.get());
  EXPECT_FALSE(m_dib.Read(wxString::FromUTF8(m_dir.Path())));  // a folder
}

TEST_F(DibFileTest, FailedReadEmptiesAnEarlierPicture) {
  ASSERT_TRUE(ReadBytes(BuildBmp(TwentyFourBit())));
  std::string shortFile = BuildBmp(TwentyFourBit());
  shortFile.pop_back();
  EXPECT_FALSE(ReadBytes(shortFile));
  EXPECT_TRUE(m_dib.IsEmpty());
  EXPECT_EQ(m_dib.LastError(), DibError::ShortRead);
  EXPECT_EQ(m_dib.GetSize(), (Size{0, 0}));
}

struct BadCase {
  const char* name;
  std::string bytes;
  DibError expected;
};

BmpSpec With(void (*change)(BmpSpec&)) {
  BmpSpec s = TwentyFourBit();
  change(s);
  return s;
}

std::vector<BadCase> BadFiles() {
  std::vector<BadCase> cases;
  const std::string good = BuildBmp(TwentyFourBit());
  cases.push_back({"Empty", "", DibError::ShortRead});
  cases.push_back({"FileHeaderOnly", good.substr(0, 14), DibError::ShortRead});
  cases.push_back({"TruncatedInfoHeader", good.substr(0, 30), DibError::ShortRead});
  cases.push_back({"OneByteShort", good.substr(0, good.size() - 1), DibError::ShortRead});
  cases.push_back({"Jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00", 16),
                   DibError::NotBitmap});
  for (uint32_t size : {0u, 4u, 16u, 39u, 41u, 64u, 200u, 0xFFFFFFFFu}) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    cases.push_back({"HeaderSize", bytes, DibError::BadHeaderSize});
  }
  for (uint16_t bits : {0, 2, 7, 15, 48, 64, 0xFFFF}) {
    BmpSpec s = TwentyFourBit();
    s.bitCount = bits;
    cases.push_back({"BitCount", BuildBmp(s), DibError::BadBitCount});
  }
  cases.push_back({"CoreThirtyTwoBit", BuildBmp(With([](BmpSpec& s) {
                     s.headerSize = 12;
                     s.bitCount = 32;
                   })),
                   DibError::BadBitCount});
  cases.push_back({"Rle8", BuildBmp(With([](BmpSpec& s) {
                     s.bitCount = 8;
                     s.compression = 1;
                   })),
                   DibError::BadCompression});
  cases.push_back({"BitFieldsOn24", BuildBmp(With([](BmpSpec& s) { s.compression = 3; })),
                   DibError::BadCompression});
  cases.push_back({"ColourCount257", BuildBmp(With([](BmpSpec& s) {
                     s.bitCount = 8;
                     s.clrUsed = 257;
                   })),
                   DibError::BadColourCount});
  cases.push_back({"ColourCountHuge", BuildBmp(With([](BmpSpec& s) { s.clrUsed = 0x40000000; })),
                   DibError::BadColourCount});
  cases.push_back({"NegativeWidth", BuildBmp(With([](BmpSpec& s) { s.width = -2; })),
                   DibError::BadDimensions});
  cases.push_back({"SizeImageTooSmall", BuildBmp(With([](BmpSpec& s) { s.sizeImage = 8; })),
                   DibError::BadDimensions});
  // Claims that would need gigabytes: refused from the header alone.
  cases.push_back({"HugeDimensions", BuildBmp(With([](BmpSpec& s) {
                     s.width = 0x7FFFFFFF;
                     s.height = 0x7FFFFFFF;
                   })),
                   DibError::TooLarge});
  cases.push_back({"HugeSizeImage", BuildBmp(With([](BmpSpec& s) { s.sizeImage = 0xFFFFFFF0; })),
                   DibError::TooLarge});
  cases.push_back({"HugeOffset", [] {
                     std::string bytes = BuildBmp(TwentyFourBit());
                     bytes[10] = bytes[11] = bytes[12] = bytes[13] = '\xFF';
                     return bytes;
                   }(),
                   DibError::TooLarge});
  // A few bytes claiming a large but allowed picture: the missing bytes are noticed
  // before the pixel block is allocated.
  cases.push_back({"ClaimsMoreThanTheFileHolds", BuildBmp(With([](BmpSpec& s) {
                     s.width = 4000;
                     s.height = 4000;
                   })),
                   DibError::ShortRead});
  return cases;
}

TEST(DibReaderTest, RefusesDamagedFiles) {
  for (const BadCase& c : BadFiles()) {
    MemoryByteSource source(c.bytes.data(), c.bytes.size());
    std::vector<uint8_t> packed{1, 2, 3};
    EXPECT_EQ(ReadPackedDib(source, packed), c.expected) << c.name;
    EXPECT_TRUE(packed.empty()) << c.name;
  }
}

// A source that cannot tell its length (a pipe) and notes the largest single read.
class PipeSource final : public ByteSource {
 public:
  explicit PipeSource(const std::string& bytes) : m_memory(bytes.data(), bytes.size()) {}
  size_t Read(void* buffer, size_t count) override {
    m_largest = std::max(m_largest, count);
    return m_memory.Read(buffer, count);
  }
  std::optional<uint64_t> Remaining() const override { return std::nullopt; }
  size_t Largest() const { return m_largest; }

 private:
  MemoryByteSource m_memory;
  size_t m_largest = 0;
};

// Pixels are read in pieces of at most 16384 bytes, and the block grows only by what
// arrived: a few bytes claiming a large picture cost no large block.
TEST(DibReaderTest, ReadsPixelsInPieces) {
  BmpSpec s;
  s.width = 100;
  s.height = 100;
  for (int i = 0; i < 100 * 300; ++i) s.pixels.push_back(static_cast<char>(i % 251));
  const std::string bytes = BuildBmp(s);
  PipeSource pipe(bytes);
  std::vector<uint8_t> packed;
  ASSERT_EQ(ReadPackedDib(pipe, packed), DibError::None);
  EXPECT_LE(pipe.Largest(), 16384u);
  ASSERT_EQ(packed.size(), 40u + 30000u);
  EXPECT_EQ(std::memcmp(packed.data() + 40, bytes.data() + bytes.size() - 30000, 30000), 0);

  // 4096 x 4096 at 32 bits is within the limits, but the stream ends after the headers.
  BmpSpec big;
  big.bitCount = 32;
  big.width = 4096;
  big.height = 4096;
  const std::string headersOnly = BuildBmp(big);
  PipeSource shortPipe(headersOnly);
  EXPECT_EQ(ReadPackedDib(shortPipe, packed), DibError::ShortRead);
  EXPECT_LE(shortPipe.Largest(), 16384u);
  EXPECT_TRUE(packed.empty());
}

TEST(DibReaderTest, AcceptsEveryKnownHeaderSize) {
  for (uint32_t size : {12u, 40u, 52u, 56u, 108u, 124u}) {
    BmpSpec s = TwentyFourBit();
    s.headerSize = size;
    const std::string bytes = BuildBmp(s);
    MemoryByteSource source(bytes.data(), bytes.size());
    std::vector<uint8_t> packed;
    EXPECT_EQ(ReadPackedDib(source, packed), DibError::None) << size;
    // Always a 40-byte header followed by the 16 pixel bytes.
    EXPECT_EQ(packed.size(), 40u + 16u) << size;
  }
}

}  // namespace
}  // namespace vigil::widgets

namespace vigil::widgets {
namespace {

// A row as the decoder left it: a digit for each index written, '.' where the row kept
// what it held.
std::string RowText(const std::vector<uint8_t>& row, uint8_t held) {
  std::string text;
  for (const uint8_t index : row) text += index == held ? '.' : char('0' + index);
  return text;
}

// A delta met in the middle of a row moves right of where the row had got to (and up
// its rows), not to the column it gives; the pixels it skips keep what the row held.
TEST(RunLengthDecoderTest, ADeltaInMidRowMovesOnFromWhereTheRowHadGot) {
  constexpr uint8_t kHeld = 0xEE;
  const struct {
    const char* name;
    uint32_t compression;
    std::string stream;
    const char* bottom;
    const char* above;
  } cases[] = {
      // Two pixels of 1; right three; two of 2; right one, up one; one of 3; the end.
      {"RLE8", BI_RLE8, std::string("\x02\x01\x00\x02\x03\x00\x02\x02\x00\x02\x01\x01\x01\x03\x00\x01", 16),
       "11...22...", "........3."},
      // Pixels of 1 and 2; right three; three literal pixels 3, 4, 5; right one, up one;
      // one of 6; the end.
      {"RLE4", BI_RLE4,
       std::string("\x02\x12\x00\x02\x03\x00\x00\x03\x34\x50\x00\x02\x01\x01\x01\x66\x00\x01", 18),
       "12...345..", ".........6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLengthDecoder decoder(reinterpret_cast<const uint8_t*>(c.stream.data()), c.stream.size(), c.compression,
                             10, 2);
    std::vector<uint8_t> bottom(10, kHeld), above(10, kHeld);
    decoder.DecodeRow(0, bottom.data());
    decoder.DecodeRow(1, above.data());
    EXPECT_EQ(RowText(bottom, kHeld), c.bottom);
    EXPECT_EQ(RowText(above, kHeld), c.above);
    EXPECT_TRUE(decoder.Ended());
  }
}

// A run-length encoded bitmap of `width` x `height` whose few stream bytes paint a run
// on its bottom row and on the row above, then end.
std::string RunLengthBitmap(uint32_t compression, int32_t width, int32_t height) {
  BmpSpec s;
  s.bitCount = compression == BI_RLE8 ? 8 : 4;
  s.compression = compression;
  s.width = width;
  s.height = height;
  s.clrUsed = 4;
  s.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  s.pixels = std::string("\x05\x01\x00\x00\x03\x22\x02\x03\x00\x01", 10);
  s.sizeImage = uint32_t(s.pixels.size());
  return BuildBmp(s);
}

// Run-length encoded pixels say nothing of the picture's size: a picture is held to
// 16,777,216 pixels (4096 x 4096), whatever its stream.
TEST(DibReaderTest, RunLengthPicturesAreHeldToTheirLimit) {
  const struct {
    uint32_t compression;
    int32_t width, height;
    DibError expected;
  } cases[] = {
      {BI_RLE8, 8192, 8192, DibError::TooLarge}, {BI_RLE4, 8192, 8192, DibError::TooLarge},
      {BI_RLE8, 4097, 4096, DibError::TooLarge}, {BI_RLE8, 1 << 24, 2, DibError::TooLarge},
      {BI_RLE8, 4096, 4096, DibError::None},     {BI_RLE4, 1 << 24, 1, DibError::None},
  };
  for (const auto& c : cases) {
    const std::string bytes = RunLengthBitmap(c.compression, c.width, c.height);
    MemoryByteSource source(bytes.data(), bytes.size());
    COXDIB dib;
    EXPECT_EQ(dib.Read(source, nullptr, true), c.expected == DibError::None) << c.width << "x" << c.height;
    EXPECT_EQ(dib.LastError(), c.expected) << c.width << "x" << c.height;
  }
}

// A stretched draw takes the nearest pixel of the source for each pixel it paints: the
// same pixels as a full conversion picked from, for encoded and plain bitmaps alike.
TEST(DibReaderTest, StretchedDrawsTakeTheNearestPixels) {
  BmpSpec plain = TwentyFourBit();
  plain.width = 3;
  plain.height = 3;
  plain.pixels.clear();
  for (int i = 0; i < 3; ++i) plain.pixels += std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\x00\x00\x00", 12);
  plain.pixels[1] = '\x77';
  plain.pixels[30] = '\x11';
  for (const std::string& bytes : {RunLengthBitmap(BI_RLE8, 7, 4), RunLengthBitmap(BI_RLE4, 7, 4), BuildBmp(plain)}) {
    MemoryByteSource source(bytes.data(), bytes.size());
    COXDIB dib;
    ASSERT_TRUE(dib.Read(source, nullptr, true));
    const Size size = dib.GetSize();
    std::vector<uint8_t> whole;
    ASSERT_EQ(dib.ToRgb({0, 0, size.cx, size.cy}, whole), size);
    for (const Rect part : {Rect{0, 0, size.cx, size.cy}, Rect{1, 1, 3, 3}, Rect{2, 0, 3, size.cy}}) {
      for (const Size dest : {Size{1, 1}, Size{2, 3}, Size{part.Width() * 3, part.Height() * 2}, Size{9, 1}}) {
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(dib.StretchToRgb(part, dest, rgb));
        ASSERT_EQ(rgb.size(), size_t(dest.cx) * size_t(dest.cy) * 3);
        for (int y = 0; y < dest.cy; ++y) {
          for (int x = 0; x < dest.cx; ++x) {
            const int sx = part.left + x * part.Width() / dest.cx;
            const int sy = part.top + y * part.Height() / dest.cy;
            EXPECT_EQ(0, std::memcmp(&rgb[(size_t(y) * size_t(dest.cx) + size_t(x)) * 3],
                                     &whole[(size_t(sy) * size_t(size.cx) + size_t(sx)) * 3], 3))
                << x << "," << y;
          }
        }
      }
    }
    std::vector<uint8_t> rgb{1};
    EXPECT_FALSE(dib.StretchToRgb({0, 0, size.cx + 1, size.cy}, {2, 2}, rgb));
    EXPECT_FALSE(dib.StretchToRgb({0, 0, size.cx, size.cy}, {0, 2}, rgb));
    EXPECT_TRUE(rgb.empty());
  }
}

}  // namespace
}  // namespace vigil::widgets
