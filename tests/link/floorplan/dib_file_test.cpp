// Whole bitmaps read from and written to open files: the encoded forms besides the
// plain ones, the checks that refuse a damaged file with "Read error", writing back and
// storing several bitmaps one after the other in an archive, and "Write error on
// <path>" when the file takes no more.
#include "bmp_builder.h"
#include "link/floorplan/dib.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

using widgets::test::BmpSpec;
using widgets::test::BuildBmp;

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A run-length encoded picture of `bits` per pixel over the colours black, red, green
// and blue.
BmpSpec EncodedPicture(uint16_t bits, int32_t width, int32_t height, std::string stream) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = bits;
  s.compression = bits == 8 ? widgets::BI_RLE8 : widgets::BI_RLE4;
  s.colours = {kBlack, kRed, kGreen, kBlue};
  s.clrUsed = 4;
  s.sizeImage = uint32_t(stream.size());
  s.pixels = std::move(stream);
  return s;
}

// 4 x 3, 8 bits: bottom row a run, middle row literal indices and a run, top row a
// delta that skips two pixels, then the end of the picture.
BmpSpec Rle8Picture() {
  return EncodedPicture(8, 4, 3,
                        std::string("\x04\x02\x00\x00"
                                    "\x00\x03\x01\x02\x03\x00\x01\x01\x00\x00"
                                    "\x00\x02\x02\x00\x02\x03\x00\x01", 22));
}

// 4 x 2, 4 bits: a run of two alternating indices, then three literal indices and a
// run of one.
BmpSpec Rle4Picture() {
  return EncodedPicture(4, 4, 2, std::string("\x04\x12\x00\x00" "\x00\x03\x31\x20\x01\x10\x00\x01", 12));
}

std::string Repeated(const std::string& part, int times) {
  std::string whole;
  for (int i = 0; i < times; ++i) whole += part;
  return whole;
}

// 2 x 2, 24 bits: bottom row black, white; top row red, blue.
BmpSpec PlainPicture() {
  BmpSpec s;
  s.pixels = std::string("\x00\x00\x00\xFF\xFF\xFF\x00\x00", 8) + std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
  return s;
}

// The pixels as 0xRRGGBB, top row first.
std::vector<uint32_t> Pixels(const CDib& dib) {
  std::vector<uint8_t> rgb;
  const widgets::Size size = dib.GetSize();
  dib.Bitmap().ToRgb({0, 0, size.cx, size.cy}, rgb);
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return out;
}

// Opens `path` holding `bytes` for reading.
wxFFile Opened(const std::string& path, const std::string& bytes) {
  test::WriteFileBytes(path, bytes);
  return wxFFile(wxString::FromUTF8(path), "rb");
}

TEST(WholeBitmap, ReadsPlainAndRunLengthEncodedBitmaps) {
  const struct {
    const char* what;
    BmpSpec spec;
    widgets::Size size;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"24 bits", PlainPicture(), {2, 2}, {kRed, kBlue, kBlack, 0xFFFFFF}},
      {"RLE8", Rle8Picture(), {4, 3},
       {kBlack, kBlack, kBlue, kBlue, kRed, kGreen, kBlue, kRed, kGreen, kGreen, kGreen, kGreen}},
      {"RLE4", Rle4Picture(), {4, 2}, {kBlue, kRed, kGreen, kRed, kRed, kGreen, kRed, kGreen}},
  };
  test::TempDir dir;
  test::MessageRecorder messages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wxFFile file = Opened(dir.File("p.bmp"), BuildBmp(c.spec));
    CDib dib;
    ASSERT_TRUE(dib.ReadFromFile(file));
    EXPECT_EQ(dib.GetSize(), c.size);
    EXPECT_EQ(Pixels(dib), c.pixels);
    EXPECT_EQ(file.Tell(), wxFileOffset(BuildBmp(c.spec).size())) << "the file stands after the pixels";
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// Sets the 4-byte field at `offset` of a built file.
std::string Patched(std::string bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(WholeBitmap, RefusesDamagedAndForeignFormsWithReadError) {
  BmpSpec core = PlainPicture();
  core.headerSize = 12;
  BmpSpec topDown = PlainPicture();
  topDown.height = -2;
  BmpSpec rleTopDown = Rle8Picture();
  rleTopDown.height = -3;
  BmpSpec rleLongerThanFile = Rle4Picture();
  rleLongerThanFile.sizeImage = 4096;
  const std::string plain = BuildBmp(PlainPicture());
  const std::pair<const char*, std::string> cases[] = {
      {"a core header", BuildBmp(core)},
      {"top-down rows", BuildBmp(topDown)},
      {"encoded top-down rows", BuildBmp(rleTopDown)},
      {"encoded size past the end of the file", BuildBmp(rleLongerThanFile)},
      {"a compressed picture's size past the end of the file", Patched(Patched(plain, 30, 4), 34, 4096)},
      {"pixel offset inside the headers", Patched(plain, 10, 40)},
      {"colour table past the pixel offset", Patched(BuildBmp(Rle8Picture()), 10, 54)},
      {"a truncated file", plain.substr(0, plain.size() - 1)},
      {"no BM type", "XY" + plain.substr(2)},
      {"zero width", Patched(plain, 18, 0)},
      {"an empty file", ""},
  };
  test::TempDir dir;
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    test::MessageRecorder messages;
    wxFFile file = Opened(dir.File("p.bmp"), bytes);
    CDib dib;
    EXPECT_FALSE(dib.ReadFromFile(file));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Read error"});
  }
}

// A bitmap of a compression the program does not draw (JPEG, PNG, one it does not know,
// run-length encoding of another bit count or without its data size) is read with its
// pixels and its information header as stored, written back as it was, and never
// drawn; the plan pictures refuse it.
TEST(WholeBitmap, ReadsEveryCompressionKeepingItsPixelsAsStored) {
  const auto compressed = [](uint32_t compression, uint16_t bits, std::string data) {
    BmpSpec s;
    s.width = 3;
    s.height = 5;
    s.bitCount = bits;
    s.compression = compression;
    s.sizeImage = uint32_t(data.size());
    s.pixels = std::move(data);
    return s;
  };
  BmpSpec rle8AtFourBits = Rle8Picture();
  rle8AtFourBits.bitCount = 4;
  // Run-length streams of 3 x 5 pixels with no data size in the header: the rows' size
  // (4 bytes a row) of stream is kept, the size stays 0. The 4-bit one with its colour
  // count 0 (a table of 16).
  BmpSpec rle8NoSize = compressed(widgets::BI_RLE8, 8, Repeated(std::string("\x03\x01\x00\x00", 4), 5));
  rle8NoSize.sizeImage = 0;
  rle8NoSize.colours = {kBlack, kRed, kGreen, kBlue};
  rle8NoSize.clrUsed = 4;
  BmpSpec rle4NoSize = compressed(widgets::BI_RLE4, 4, Repeated(std::string("\x03\x12\x00\x00", 4), 5));
  rle4NoSize.sizeImage = 0;
  rle4NoSize.colours = std::vector<uint32_t>(16, kRed);
  const struct {
    const char* what;
    BmpSpec spec;
    size_t pixelBytes;
  } cases[] = {
      {"JPEG", compressed(4, 0, std::string("\xFF\xD8\xFF\xE0 not really", 15)), 15},
      {"PNG", compressed(5, 0, "\x89PNG...."), 8},
      {"a compression no one knows", compressed(77, 24, std::string(3, '\x01')), 3},
      {"RLE8 at 4 bits per pixel", rle8AtFourBits, 22},
      {"RLE8 without its data size", rle8NoSize, 20},
      {"RLE4 without its data size", rle4NoSize, 20},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MessageRecorder messages;
    const std::string bytes = BuildBmp(c.spec);
    wxFFile in = Opened(dir.File("in.bmp"), bytes);
    CDib dib;
    ASSERT_TRUE(dib.ReadFromFile(in));
    EXPECT_EQ(dib.GetSize(), (widgets::Size{c.spec.width, c.spec.height}));
    EXPECT_EQ(dib.Bitmap().Header().biCompression, c.spec.compression);
    EXPECT_EQ(dib.Bitmap().Header().biSizeImage, c.spec.sizeImage);
    EXPECT_EQ(dib.Bitmap().Header().biClrUsed, c.spec.clrUsed);
    EXPECT_EQ(in.Tell(), wxFileOffset(bytes.size())) << "the file stands after the pixels";
    EXPECT_TRUE(Pixels(dib).empty()) << "never drawn";
    wxFFile out(wxString::FromUTF8(dir.File("out.bmp")), "wb");
    ASSERT_TRUE(dib.WriteToFile(out));
    out.Close();
    const std::string written = test::ReadFileBytes(dir.File("out.bmp"));
    ASSERT_GE(written.size(), c.pixelBytes);
    EXPECT_EQ(written.substr(written.size() - c.pixelBytes), c.spec.pixels);
    EXPECT_EQ(written.substr(14, 40), bytes.substr(14, 40)) << "the information header as read";
    EXPECT_TRUE(messages.Texts().empty());

    CDib section;
    EXPECT_FALSE(section.ReadSection(wxString::FromUTF8(dir.File("in.bmp"))));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"ReadSection error on " + dir.File("in.bmp")});
  }
}

TEST(WholeBitmap, WrittenAndStoredBitmapsReadBackTheSame) {
  BmpSpec masks;  // 16 bits with colour masks 5-6-5
  masks.bitCount = 16;
  masks.compression = widgets::BI_BITFIELDS;
  masks.masks[0] = 0xF800;
  masks.masks[1] = 0x07E0;
  masks.masks[2] = 0x001F;
  masks.pixels = std::string("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF", 8);
  BmpSpec gap = PlainPicture();  // bytes between the headers and the pixels are dropped
  gap.gap = 6;
  const BmpSpec specs[] = {PlainPicture(), Rle8Picture(), Rle4Picture(), masks, gap};
  test::TempDir dir;
  test::MessageRecorder messages;

  // Each bitmap alone: written at offset 54 plus masks and colour table, read back equal.
  std::vector<CDib> originals(std::size(specs));
  for (size_t i = 0; i < std::size(specs); ++i) {
    wxFFile in = Opened(dir.File("in.bmp"), BuildBmp(specs[i]));
    ASSERT_TRUE(originals[i].ReadFromFile(in));
    wxFFile out(wxString::FromUTF8(dir.File("out.bmp")), "wb");
    ASSERT_TRUE(originals[i].WriteToFile(out));
    out.Close();
    const std::string written = test::ReadFileBytes(dir.File("out.bmp"));
    const widgets::BitmapInfoHeader h = originals[i].Bitmap().Header();
    ASSERT_GE(written.size(), 14u);
    EXPECT_EQ(written.substr(0, 2), "BM");
    EXPECT_EQ(widgets::LoadLe32(reinterpret_cast<const uint8_t*>(written.data()) + 2), 0u) << "file size left 0";
    EXPECT_EQ(widgets::LoadLe32(reinterpret_cast<const uint8_t*>(written.data()) + 10),
              54 + widgets::MaskSize(h) + widgets::PaletteSize(h));
    wxFFile again(wxString::FromUTF8(dir.File("out.bmp")), "rb");
    CDib reread;
    ASSERT_TRUE(reread.ReadFromFile(again));
    EXPECT_EQ(reread.Bitmap().Packed(), originals[i].Bitmap().Packed()) << i;
    EXPECT_EQ(Pixels(reread), Pixels(originals[i])) << i;
  }

  // All of them stored one after the other in one archive, and loaded in turn.
  {
    wxFFile file(wxString::FromUTF8(dir.File("all.arc")), "wb");
    DibArchive archive(file, DibArchive::Mode::Store);
    for (CDib& dib : originals) ASSERT_TRUE(dib.Serialize(archive));
  }
  wxFFile file(wxString::FromUTF8(dir.File("all.arc")), "rb");
  DibArchive archive(file, DibArchive::Mode::Load);
  for (const CDib& original : originals) {
    CDib loaded;
    ASSERT_TRUE(loaded.Serialize(archive));
    EXPECT_EQ(loaded.Bitmap().Packed(), original.Bitmap().Packed());
  }
  EXPECT_TRUE(file.Eof() || file.Tell() == file.Length());
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(WholeBitmap, WriteErrorNamesTheFile) {
  test::TempDir dir;
  wxFFile in = Opened(dir.File("p.bmp"), BuildBmp(Rle8Picture()));
  CDib dib;
  ASSERT_TRUE(dib.ReadFromFile(in));
  test::MessageRecorder messages;
  wxFFile full("/dev/full", "wb");
  ASSERT_TRUE(full.IsOpened());
  EXPECT_FALSE(dib.WriteToFile(full)) << "a device without space refuses the bytes";
  // A bitmap that holds nothing has nothing to write.
  wxFFile out(wxString::FromUTF8(dir.File("empty.bmp")), "wb");
  EXPECT_FALSE(CDib().WriteToFile(out));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Write error on /dev/full",
                                                        "Write error on " + dir.File("empty.bmp")}));
  EXPECT_FALSE(dib.IsEmpty()) << "a failed write keeps the bitmap";
}

}  // namespace
}  // namespace vigil
