// The clip reader: clips of every stored form read frame by frame, encoded frames drawn
// over the ones before, and a table of damaged, cut and unsupported files, each refused
// as a whole with its reason.
#include "clip_builder.h"
#include "test_support.h"
#include "widgets/avi_clip.h"
#include "widgets/dib_format.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace vigil::widgets {
namespace {

using config::RiffChunk;
using test::ClipBytes;
using test::ClipForm;
using test::TestClip;

// The RGB pixels a frame picture of the test clips shows, top row first.
std::vector<uint8_t> ExpectedRgb(const config::IndexedPicture& picture) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const uint32_t c = test::kClipPalette[picture.At(x, y)];
      rgb.push_back(uint8_t(c >> 16));
      rgb.push_back(uint8_t(c >> 8));
      rgb.push_back(uint8_t(c));
    }
  }
  return rgb;
}

TEST(AviClip, ReadsEveryStoredFormFrameByFrame) {
  const struct {
    const char* name;
    ClipForm form;
  } cases[] = {{"RLE8", ClipForm::kRle8}, {"8 bits", ClipForm::kRaw8}, {"24 bits", ClipForm::kRaw24},
               {"RLE4", ClipForm::kRle4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AviClip clip;
    ASSERT_TRUE(clip.Open(ClipBytes(config::AviClipTree(TestClip(c.form, 13, 9, 5, 125000)))))
        << ClipErrorText(clip.LastError());
    EXPECT_EQ(clip.FrameCount(), 5u);
    EXPECT_EQ(clip.FrameSize(), (Size{13, 9}));
    EXPECT_EQ(clip.MicroSecondsPerFrame(), 125000u);
    // In order, backwards (each drawn again from the first), and the same frame twice.
    for (const int frame : {0, 1, 2, 3, 4, 2, 0, 0}) {
      std::vector<uint8_t> rgb;
      ASSERT_TRUE(clip.FrameRgb(size_t(frame), rgb)) << frame;
      EXPECT_EQ(rgb, ExpectedRgb(test::ClipPicture(13, 9, frame))) << frame;
    }
    std::vector<uint8_t> rgb{1, 2, 3};
    EXPECT_FALSE(clip.FrameRgb(5, rgb));
    EXPECT_TRUE(rgb.empty());
  }
}

TEST(AviClip, OpensAFileAndRefusesWhatIsNoClipFile) {
  vigil::test::TempDir dir;
  const std::string path = dir.File("Search.avi");
  ASSERT_TRUE([&] {
    wxString error;
    return config::WriteAviClip(wxString::FromUTF8(path), TestClip(ClipForm::kRle8, 8, 6, 3), error);
  }());
  AviClip clip;
  EXPECT_TRUE(clip.Open(wxString::FromUTF8(path)));
  EXPECT_EQ(clip.FrameCount(), 3u);
  EXPECT_FALSE(clip.Open(wxString::FromUTF8(dir.File("missing.avi"))));
  EXPECT_EQ(clip.LastError(), ClipError::CannotRead);
  EXPECT_FALSE(clip.IsOpen());
  EXPECT_FALSE(clip.Open(wxString::FromUTF8(dir.Path())));
  EXPECT_EQ(clip.LastError(), ClipError::CannotRead);
}

// An encoded frame draws only what its stream gives: the pixels it skips (a delta, the
// rest of a line, rows after its end) keep the colours of the frames before it. An
// empty uncompressed frame shows the frame before it again.
TEST(AviClip, FramesDrawOverTheOnesBefore) {
  config::ClipSpec encoded = TestClip(ClipForm::kRle8, 6, 4, 1);
  // Down one row, right two pixels; three pixels of colour 5; then the end.
  encoded.frames.push_back(std::string("\x00\x02\x02\x01\x03\x05\x00\x01", 8));
  AviClip clip;
  ASSERT_TRUE(clip.Open(ClipBytes(config::AviClipTree(encoded))));
  config::IndexedPicture expected = test::ClipPicture(6, 4, 0);
  expected.Fill(2, 2, 5, 3, 5);  // the second row from the bottom
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(clip.FrameRgb(1, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(expected));
  ASSERT_TRUE(clip.FrameRgb(0, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(test::ClipPicture(6, 4, 0)));

  config::ClipSpec plain = TestClip(ClipForm::kRaw8, 6, 4, 2);
  plain.frames.insert(plain.frames.begin() + 1, std::string());
  ASSERT_TRUE(clip.Open(ClipBytes(config::AviClipTree(plain))));
  ASSERT_EQ(clip.FrameCount(), 3u);
  ASSERT_TRUE(clip.FrameRgb(1, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(test::ClipPicture(6, 4, 0)));
  ASSERT_TRUE(clip.FrameRgb(2, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(test::ClipPicture(6, 4, 1)));
}

// A delta that comes in the middle of a row moves on from where the row had got to, to
// the right and up: not to the column it gives.
TEST(AviClip, ADeltaInMidRowMovesOnFromWhereTheRowHadGot) {
  const struct {
    const char* name;
    ClipForm form;
    std::string frame;
  } cases[] = {
      // One pixel of colour 5; right three, up one; two pixels of colour 6; the end.
      {"RLE8", ClipForm::kRle8, std::string("\x01\x05\x00\x02\x03\x01\x02\x06\x00\x01", 10)},
      {"RLE4", ClipForm::kRle4, std::string("\x01\x55\x00\x02\x03\x01\x02\x66\x00\x01", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::ClipSpec spec = TestClip(c.form, 8, 4, 1);
    spec.frames.push_back(c.frame);
    AviClip clip;
    ASSERT_TRUE(clip.Open(ClipBytes(config::AviClipTree(spec)))) << ClipErrorText(clip.LastError());
    config::IndexedPicture expected = test::ClipPicture(8, 4, 0);
    expected.Fill(0, 3, 1, 4, 5);  // the bottom row
    expected.Fill(4, 2, 6, 3, 6);  // the row above
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(clip.FrameRgb(1, rgb));
    EXPECT_EQ(rgb, ExpectedRgb(expected));
  }
}

// Asking for a later encoded frame than the next draws the frames between too; asking
// for an earlier one draws from the first frame again.
TEST(AviClip, EncodedFramesAskedOutOfTurnShowWhatTheFramesBeforeDrew) {
  config::ClipSpec encoded = TestClip(ClipForm::kRle8, 6, 4, 1);
  // Frame 1: three pixels of colour 5 in the second row from the bottom.
  encoded.frames.push_back(std::string("\x00\x02\x02\x01\x03\x05\x00\x01", 8));
  // Frame 2: three pixels of colour 6 at the start of the bottom row.
  encoded.frames.push_back(std::string("\x03\x06\x00\x01", 4));
  config::IndexedPicture second = test::ClipPicture(6, 4, 0);
  second.Fill(2, 2, 5, 3, 5);
  config::IndexedPicture third = second;
  third.Fill(0, 3, 3, 4, 6);
  AviClip clip;
  ASSERT_TRUE(clip.Open(ClipBytes(config::AviClipTree(encoded))));
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(clip.FrameRgb(0, rgb));
  ASSERT_TRUE(clip.FrameRgb(2, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(third));
  ASSERT_TRUE(clip.FrameRgb(1, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(second));
  ASSERT_TRUE(clip.FrameRgb(2, rgb));
  EXPECT_EQ(rgb, ExpectedRgb(third));
}

// The parts of a clip's chunk tree that the cases below damage.
RiffChunk& Headers(RiffChunk& clip) { return clip.children[0]; }
RiffChunk& MainHeader(RiffChunk& clip) { return Headers(clip).children[0]; }
RiffChunk& Stream(RiffChunk& clip) { return Headers(clip).children[1]; }
RiffChunk& StreamHeader(RiffChunk& clip) { return Stream(clip).children[0]; }
RiffChunk& Format(RiffChunk& clip) { return Stream(clip).children[1]; }
RiffChunk& Movie(RiffChunk& clip) { return clip.children[1]; }

void SetLe32(std::string& data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) data[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

TEST(AviClip, DamagedCutAndUnsupportedClipsAreRefusedWhole) {
  using Tree = std::function<void(RiffChunk&)>;
  using Bytes = std::function<void(std::vector<uint8_t>&)>;
  const struct {
    const char* name;
    ClipForm form;
    Tree tree;
    Bytes bytes;
    ClipError expected;
  } cases[] = {
      {"no bytes", ClipForm::kRle8, {}, [](auto& b) { b.clear(); }, ClipError::NotAvi},
      {"another RIFF form", ClipForm::kRle8, [](RiffChunk& c) { c.listType = "WAVE"; }, {}, ClipError::NotAvi},
      {"not a RIFF file", ClipForm::kRle8, {}, [](auto& b) { std::memcpy(b.data(), "RIFX", 4); }, ClipError::NotAvi},
      {"two streams", ClipForm::kRle8,
       [](RiffChunk& c) {
         Headers(c).children.push_back(Stream(c));
         SetLe32(MainHeader(c).data, 24, 2);
       },
       {}, ClipError::Unsupported},
      {"a second stream list", ClipForm::kRle8, [](RiffChunk& c) { Headers(c).children.push_back(Stream(c)); }, {},
       ClipError::Unsupported},
      {"a sound stream", ClipForm::kRle8, [](RiffChunk& c) { StreamHeader(c).data.replace(0, 4, "auds"); }, {},
       ClipError::Unsupported},
      {"an unknown codec", ClipForm::kRle8, [](RiffChunk& c) { Format(c).data.replace(16, 4, "cvid"); }, {},
       ClipError::Unsupported},
      {"16 bits a pixel", ClipForm::kRaw8, [](RiffChunk& c) { Format(c).data[14] = 16; }, {}, ClipError::Unsupported},
      // Well-formed otherwise: every frame holds the rows of 10 x 6 pixels of 4 bytes.
      {"32 bits a pixel", ClipForm::kRaw24,
       [](RiffChunk& c) {
         Format(c).data[14] = 32;
         for (RiffChunk& frame : Movie(c).children) frame.data.assign(10 * 6 * 4, '\x40');
       },
       {}, ClipError::Unsupported},
      {"RLE8 at 4 bits", ClipForm::kRle8, [](RiffChunk& c) { Format(c).data[14] = 4; }, {}, ClipError::Unsupported},
      {"a palette change", ClipForm::kRle8,
       [](RiffChunk& c) { Movie(c).children.insert(Movie(c).children.begin() + 1, {"00pc", "abcd", {}, {}}); }, {},
       ClipError::Unsupported},
      {"a frame of another stream", ClipForm::kRle8,
       [](RiffChunk& c) { Movie(c).children[1].id = "01dc"; }, {}, ClipError::Unsupported},
      {"frames claiming 8192 x 8192 pixels", ClipForm::kRle8,
       [](RiffChunk& c) {
         SetLe32(Format(c).data, 4, 8192);
         SetLe32(Format(c).data, 8, 8192);
       },
       {}, ClipError::TooLarge},
      {"cut in its frames", ClipForm::kRle8, {}, [](auto& b) { b.resize(b.size() * 2 / 3); }, ClipError::Damaged},
      {"cut in its index", ClipForm::kRle8, {}, [](auto& b) { b.resize(b.size() - 6); }, ClipError::Damaged},
      {"a frame running past its list", ClipForm::kRle8, {},
       [](auto& b) {
         const std::string text(b.begin(), b.end());
         const size_t frame = text.find("00dc");
         ASSERT_NE(frame, std::string::npos);
         b[frame + 7] = 0x10;
       },
       ClipError::Damaged},
      {"a short main header", ClipForm::kRle8, [](RiffChunk& c) { MainHeader(c).data.resize(20); }, {},
       ClipError::Damaged},
      {"no frame time", ClipForm::kRle8, [](RiffChunk& c) { SetLe32(MainHeader(c).data, 0, 0); }, {},
       ClipError::Damaged},
      {"no frames", ClipForm::kRle8, [](RiffChunk& c) { Movie(c).children.clear(); }, {}, ClipError::Damaged},
      {"no header list", ClipForm::kRle8, [](RiffChunk& c) { c.children.erase(c.children.begin()); }, {},
       ClipError::Damaged},
      {"the colour table missing", ClipForm::kRle8, [](RiffChunk& c) { Format(c).data.resize(40); }, {},
       ClipError::Damaged},
      {"a frame shorter than its rows", ClipForm::kRaw8, [](RiffChunk& c) { Movie(c).children[1].data.resize(10); },
       {}, ClipError::BadFrame},
      {"more colours than 8 bits hold", ClipForm::kRle8,
       [](RiffChunk& c) {
         SetLe32(Format(c).data, 32, 300);
         Format(c).data.append(300 * 4, '\0');
       },
       {}, ClipError::BadFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RiffChunk tree = config::AviClipTree(TestClip(c.form, 10, 6, 3));
    if (c.tree) c.tree(tree);
    std::vector<uint8_t> bytes = ClipBytes(tree);
    if (c.bytes) c.bytes(bytes);
    AviClip clip;
    EXPECT_FALSE(clip.Open(bytes));
    EXPECT_EQ(clip.LastError(), c.expected) << ClipErrorText(clip.LastError());
    EXPECT_FALSE(clip.IsOpen());
    EXPECT_EQ(clip.FrameCount(), 0u);
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(clip.FrameRgb(0, rgb));
  }
}

}  // namespace
}  // namespace vigil::widgets
