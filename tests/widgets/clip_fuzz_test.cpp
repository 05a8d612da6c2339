// Feeds the clip reader a deterministic corpus of damaged clips: valid clips of every
// stored form with header bytes overwritten, boundary numbers, flipped bits, damaged
// frames and files cut short. Built with the address and undefined-behaviour
// sanitizers, so an overrun or an overflowing size stops the test. Every clip that is
// read plays through, frame by frame and out of order.
#include "bmp_mutation.h"
#include "clip_builder.h"
#include "widgets/avi_clip.h"

#include <gtest/gtest.h>

#include <random>

namespace vigil::widgets {
namespace {

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (const test::ClipForm form : {test::ClipForm::kRle8, test::ClipForm::kRaw8, test::ClipForm::kRaw24,
                                    test::ClipForm::kRle4}) {
    seeds.push_back(config::AviClipTree(test::TestClip(form, 7, 5, 3)).Bytes());
  }
  // Encoded frames with every escape: a full frame, then runs, a delta, literal pixels.
  config::ClipSpec escapes = test::TestClip(test::ClipForm::kRle8, 7, 5, 1);
  escapes.frames.push_back(std::string("\x02\x03\x00\x02\x01\x01\x00\x03\x04\x05\x06\x00\x00\x00\x01\x07\x00\x01", 18));
  seeds.push_back(config::AviClipTree(escapes).Bytes());
  return seeds;
}

TEST(ClipFuzzTest, DamagedClipsAreReadSafelyOrRefused) {
  const std::vector<std::string> seeds = Seeds();
  std::mt19937 rng(20261213);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = seeds[rng() % seeds.size()];
    // The headers lie past the first 150 bytes that the bitmap mutation reaches: damage
    // the rest of the file too, now and then.
    test::Mutate(bytes, rng);
    if (!bytes.empty() && rng() % 2 == 0) {
      for (int i = 0; i < 4; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    }
    AviClip clip;
    if (!clip.Open(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
      ++refused;
      ASSERT_FALSE(clip.IsOpen());
      ASSERT_NE(clip.LastError(), ClipError::None);
      continue;
    }
    ++accepted;
    const Size size = clip.FrameSize();
    ASSERT_TRUE(size.cx > 0 && size.cy > 0);
    ASSERT_GT(clip.MicroSecondsPerFrame(), 0u);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < clip.FrameCount(); ++i) {
      ASSERT_TRUE(clip.FrameRgb(i, rgb)) << i;
      ASSERT_EQ(rgb.size(), size_t(size.cx) * size_t(size.cy) * 3);
    }
    ASSERT_TRUE(clip.FrameRgb(clip.FrameCount() / 2, rgb));
    ASSERT_FALSE(clip.FrameRgb(clip.FrameCount(), rgb));
  }
  // The corpus exercises both sides of the checks.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace vigil::widgets
