// Feeds CDib::ReadFromFile a deterministic corpus of damaged files: plain, masked and
// run-length encoded bitmaps with header values overwritten, boundary numbers, flipped
// bits, damaged encoded streams and files cut short. Built with the address and
// undefined-behaviour sanitizers, so an overrun or an overflowing size stops the test.
// What is read is drawn, written back and read again unchanged.
#include "bmp_builder.h"
#include "bmp_mutation.h"
#include "link/floorplan/dib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <random>

namespace vigil {
namespace {

using widgets::test::BmpSpec;
using widgets::test::BuildBmp;

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) seeds.push_back(widgets::test::SeedBitmap(40, bits));
  // Encoded streams with every escape: runs, line ends, literal pixels, deltas, the end.
  for (uint16_t bits : {4, 8}) {
    BmpSpec s;
    s.bitCount = bits;
    s.compression = bits == 8 ? widgets::BI_RLE8 : widgets::BI_RLE4;
    s.width = 7;
    s.height = 4;
    s.clrUsed = 5;
    s.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    s.pixels = std::string("\x03\x01\x02\x24\x00\x00"
                           "\x00\x05\x01\x02\x03\x04\x01\x00\x00\x00"
                           "\x00\x02\x03\x01\x09\x43\x00\x00"
                           "\x00\x03\x21\x34\x00\x00\x07\x02\x00\x01", 34);
    s.sizeImage = uint32_t(s.pixels.size());
    seeds.push_back(BuildBmp(s));
  }
  return seeds;
}

// Replaces the content of the open `file` with `bytes` and rewinds it.
void Refill(wxFFile& file, const std::string& bytes) {
  ASSERT_EQ(ftruncate(fileno(file.fp()), 0), 0);
  file.Seek(0);
  ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
  ASSERT_TRUE(file.Flush());
  file.Seek(0);
}

TEST(DibFileFuzzTest, DamagedFilesAreReadSafelyOrRefused) {
  const std::vector<std::string> seeds = Seeds();
  test::TempDir dir;
  test::MessageRecorder messages;
  wxFFile input(wxString::FromUTF8(dir.File("in.bmp")), "w+b");
  wxFFile output(wxString::FromUTF8(dir.File("out.bmp")), "w+b");
  ASSERT_TRUE(input.IsOpened() && output.IsOpened());
  std::mt19937 rng(20261213);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string bytes = seeds[rng() % seeds.size()];
    widgets::test::Mutate(bytes, rng);
    // Damage the encoded stream or the pixels too, now and then.
    if (!bytes.empty() && rng() % 2 == 0) {
      for (int i = 0; i < 3; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    }
    Refill(input, bytes);
    messages.Clear();
    CDib dib;
    if (!dib.ReadFromFile(input)) {
      ++refused;
      ASSERT_TRUE(dib.IsEmpty());
      ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Read error"});
      continue;
    }
    ++accepted;
    const widgets::Size size = dib.GetSize();
    ASSERT_TRUE(size.cx > 0 && size.cy > 0);
    std::vector<uint8_t> rgb;
    const widgets::Size drawn = dib.Bitmap().ToRgb({-2, -2, std::min(size.cx, 64), std::min(size.cy, 64)}, rgb);
    ASSERT_EQ(rgb.size(), size_t(drawn.cx) * size_t(drawn.cy) * 3);
    Refill(output, "");
    ASSERT_TRUE(dib.WriteToFile(output));
    output.Seek(0);
    CDib again;
    ASSERT_TRUE(again.ReadFromFile(output));
    ASSERT_EQ(again.Bitmap().Packed(), dib.Bitmap().Packed());
  }
  // The corpus exercises both sides of the checks.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace vigil
