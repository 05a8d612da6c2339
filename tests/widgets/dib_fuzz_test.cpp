// Feeds the BMP reader a deterministic corpus of damaged files: valid files of each
// form with header bytes overwritten, values set to boundary numbers, and the file cut
// short. Built with the address and undefined-behaviour sanitizers, so an overrun or
// an overflowing size computation stops the test.
#include "bmp_builder.h"
#include "bmp_mutation.h"
#include "widgets/dib_reader.h"
#include "widgets/fit_rect.h"
#include "widgets/oxdib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace vigil::widgets {
namespace {

using test::Mutate;

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (uint32_t headerSize : {12u, 40u, 52u, 56u, 108u, 124u}) {
    for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
      if (headerSize == 12 && (bits == 16 || bits == 32)) continue;
      seeds.push_back(test::SeedBitmap(headerSize, bits));
    }
  }
  return seeds;
}

// The same bytes from a source that cannot tell how many are left (a pipe): the reader
// has only the reads themselves to find the end.
class StreamByteSource final : public ByteSource {
 public:
  StreamByteSource(const void* data, size_t size) : m_memory(data, size) {}
  size_t Read(void* buffer, size_t count) override { return m_memory.Read(buffer, count); }
  std::optional<uint64_t> Remaining() const override { return std::nullopt; }

 private:
  MemoryByteSource m_memory;
};

TEST(DibFuzzTest, MutatedHeadersNeverOverrun) {
  const std::vector<std::string> seeds = Seeds();
  std::mt19937 rng(20240611);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string file = seeds[rng() % seeds.size()];
    Mutate(file, rng);
    MemoryByteSource source(file.data(), file.size());
    COXDIB dib;
    const bool read = dib.Read(source);
    // Without knowing the length the reader decides the same, and keeps the same bytes.
    StreamByteSource stream(file.data(), file.size());
    std::vector<uint8_t> streamed;
    const DibError streamError = ReadPackedDib(stream, streamed);
    ASSERT_EQ(streamError == DibError::None, read) << DibErrorText(dib.LastError());
    if (!read) {
      ++refused;
      ASSERT_TRUE(dib.IsEmpty());
      ASSERT_TRUE(streamed.empty());
      continue;
    }
    ++accepted;
    const BitmapInfoHeader& h0 = dib.Header();
    const size_t bitsAt = h0.biSize + MaskSize(h0) + PaletteSize(h0);
    ASSERT_EQ(streamed.size(), bitsAt + h0.biSizeImage);
    ASSERT_EQ(std::memcmp(streamed.data() + bitsAt, dib.FindBits(), h0.biSizeImage), 0);
    const BitmapInfoHeader h = dib.Header();
    ASSERT_LE(NumColors(h), kMaxDibColours);
    ASSERT_GE(uint64_t{h.biSizeImage},
              RowStride(h.biBitCount, uint64_t(dib.GetSize().cx)) * uint64_t(dib.GetSize().cy));
    std::vector<uint8_t> rgb;
    const Size size = dib.GetSize();
    const Size got = dib.ToRgb({-3, -3, size.cx + 3, size.cy + 3}, rgb);
    ASSERT_EQ(rgb.size(), size_t(got.cx) * size_t(got.cy) * 3);
    // The preview fits whatever size the file claims into its area (0 x 0 included).
    const Rect fit = CalcFitRect(size.cx, size.cy, 100, 100);
    if (!fit.IsEmpty()) {
      ASSERT_TRUE(fit.left >= 0 && fit.top >= 0 && fit.right <= 100 && fit.bottom <= 100);
    }
  }
  // The corpus exercises both sides of the checks.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace vigil::widgets
