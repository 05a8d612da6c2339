// The symbol pictures of floor plans: the one BMP form they accept, every header field
// checked before it is trusted, and the transparent composition over the background.
#include "bmp_builder.h"
#include "link/floorplan/trans_dib.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

using widgets::test::BmpSpec;
using widgets::test::BuildBmp;

// 2 x 2, 24 bits: bottom row black, near-black (1, 0, 0); top row red, white.
BmpSpec SymbolPicture() {
  BmpSpec s;
  s.pixels = std::string("\x00\x00\x00\x00\x00\x01\x00\x00", 8) +
             std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
  return s;
}

// Sets the 4-byte field at `offset` of a built file.
std::string Patched(std::string bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

struct RefusedCase {
  const char* what;
  std::string bytes;
};

TEST(PlanPicture, RefusesEveryFormOutsideThePlanPictures) {
  const std::string good = BuildBmp(SymbolPicture());
  BmpSpec core = SymbolPicture();
  core.headerSize = 12;
  BmpSpec rle;
  rle.bitCount = 8;
  rle.compression = 1;
  rle.colours = std::vector<uint32_t>(256, 0);
  rle.pixels = std::string(8, '\0');
  BmpSpec eightBit;
  eightBit.bitCount = 8;
  eightBit.colours = {0x000000, 0xFF0000};
  eightBit.clrUsed = 2;
  eightBit.pixels = std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8);
  BmpSpec topDown = SymbolPicture();
  topDown.height = -2;
  BmpSpec wide = SymbolPicture();
  wide.sizeImage = 1 << 20;
  const std::vector<RefusedCase> cases = {
      {"a core header", BuildBmp(core)},
      {"a compressed picture", BuildBmp(rle)},
      {"top-down rows", BuildBmp(topDown)},
      {"pixel offset inside the headers", Patched(good, 10, 40)},
      // Two colour entries announced by an offset that leaves room for none.
      {"colour table past the pixel offset",
       Patched(BuildBmp(eightBit), 10, 54)},
      {"image size past the end of the file", BuildBmp(wide)},
      {"a truncated file", good.substr(0, good.size() - 3)},
      {"no BM type", "XY" + good.substr(2)},
      {"zero width", Patched(good, 18, 0)},
  };
  test::TempDir dir;
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::MessageRecorder messages;
    const std::string path = dir.File("Door_A_M0.bmp");
    test::WriteFileBytes(path, c.bytes);
    CDib dib;
    EXPECT_FALSE(dib.ReadSection(wxString::FromUTF8(path)));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.GetSize(), (widgets::Size{0, 0}));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"ReadSection error on " + path});
    EXPECT_EQ(test::ReadFileBytes(path), c.bytes) << "the picture file is left as it was";
  }
}

TEST(PlanPicture, ReadsTheirFormWithTheColourTableSizes) {
  test::TempDir dir;
  test::MessageRecorder messages;
  BmpSpec eightBit;
  eightBit.bitCount = 8;
  eightBit.colours = std::vector<uint32_t>(256, 0x102030);  // biClrUsed 0: 256 entries
  eightBit.pixels = std::string(8, '\0');
  for (const BmpSpec& spec : {SymbolPicture(), eightBit}) {
    test::WriteFileBytes(dir.File("p.bmp"), BuildBmp(spec));
    CTransDIB dib;
    ASSERT_TRUE(dib.ReadSection(wxString::FromUTF8(dir.File("p.bmp"))));
    EXPECT_EQ(dib.GetSize(), (widgets::Size{2, 2}));
    EXPECT_EQ(dib.Bitmap().ColourTable().size(), spec.bitCount == 8 ? 256u : 0u);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// Rows written without their padding: the header's image size is the bytes stored,
// below the padded rows. The picture is read with those bytes laid into padded rows,
// the rest black, and no message; a size of 0 still means the padded rows.
TEST(PlanPicture, ImageSizeBelowThePaddedRowsIsReadWithTheRestBlack) {
  test::TempDir dir;
  test::MessageRecorder messages;
  // 3 x 2 at 24 bits: 9 bytes a row unpadded, 12 padded.
  BmpSpec unpadded;
  unpadded.width = 3;
  unpadded.height = 2;
  unpadded.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) +  // bottom row
                    std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12", 9);   // top row
  unpadded.sizeImage = 18;
  BmpSpec sizeZero = unpadded;
  sizeZero.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12) +
                    std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\0\0\0", 12);
  sizeZero.sizeImage = 0;
  const struct {
    const char* what;
    BmpSpec spec;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
  } cases[] = {
      // The 18 bytes fill the bottom row (12 bytes) and half the top row.
      {"unpadded rows", unpadded, {0x0F0E0D, 0x121110, 0x000000, 0x030201, 0x060504, 0x090807}},
      {"size 0, padded rows", sizeZero, {0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("Door_A_M0.bmp");
    const std::string bytes = BuildBmp(c.spec);
    test::WriteFileBytes(path, bytes);
    CTransDIB dib;
    ASSERT_TRUE(dib.ReadSection(wxString::FromUTF8(path)));
    EXPECT_EQ(dib.GetSize(), (widgets::Size{3, 2}));
    std::vector<uint8_t> rgb;
    dib.Bitmap().ToRgb({0, 0, 3, 2}, rgb);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    EXPECT_EQ(pixels, c.pixels);
    EXPECT_EQ(test::ReadFileBytes(path), bytes) << "the picture file is left as it was";
  }
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(PlanPicture, BlackShowsTheBackgroundAfterStretching) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("p.bmp"), BuildBmp(SymbolPicture()));
  CTransDIB dib;
  ASSERT_TRUE(dib.ReadSection(wxString::FromUTF8(dir.File("p.bmp"))));
  // A background of blue with its pixel (x, y) carrying x and y in red and green.
  RgbImage background(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = background.Pixel(x, y);
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 200;
    }
  }
  dib.ComposeTransparent(background, {3, 5, 7, 9});  // doubled to 4 x 4
  const RgbImage& out = dib.Composite();
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 4);
  auto rgb = [&out](int x, int y) {
    const uint8_t* p = out.Pixel(x, y);
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
  EXPECT_EQ(rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(rgb(3, 1), 0xFFFFFFu);
  // The black quarter (bottom left) shows the background under it.
  EXPECT_EQ(rgb(0, 2), 0x0307C8u);
  EXPECT_EQ(rgb(1, 3), 0x0408C8u);
  // Near-black is drawn, not see-through.
  EXPECT_EQ(rgb(2, 2), 0x010000u);
  EXPECT_EQ(rgb(3, 3), 0x010000u);

  // Outside the background the black parts stay black.
  dib.ComposeTransparent(background, {8, 8, 12, 12});
  EXPECT_EQ(dib.Composite().Pixel(3, 3)[2], 0);
  // A composite that cannot be built (an empty target; no picture) leaves the last one
  // as it was; emptying the picture frees it.
  const std::vector<uint8_t> last = dib.Composite().rgb;
  dib.ComposeTransparent(background, {5, 5, 5, 9});
  EXPECT_EQ(dib.Composite().rgb, last);
  EXPECT_EQ(dib.ComposedRect().left, 8);
  dib.Clear();
  dib.ComposeTransparent(background, {0, 0, 4, 4});
  EXPECT_EQ(dib.Composite().rgb, last);
  dib.ClearAll();
  EXPECT_TRUE(dib.Composite().IsEmpty());
  dib.ComposeTransparent(background, {0, 0, 4, 4});
  EXPECT_TRUE(dib.Composite().IsEmpty());
  EXPECT_EQ(dib.GetSize(), (widgets::Size{0, 0}));
}

}  // namespace
}  // namespace vigil
