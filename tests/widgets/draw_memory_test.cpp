// What a draw of a run-length encoded bitmap allocates: a few rows, never the whole
// expanded picture. The program's allocations are watched through operator new.
#include "bmp_builder.h"
#include "widgets/dib_format.h"
#include "widgets/oxdib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_watching = false;
std::atomic<size_t> g_largest = 0;

void* Allocate(size_t size) {
  if (g_watching) {
    size_t largest = g_largest;
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace vigil::widgets {
namespace {

// The largest single allocation that `draw` makes.
size_t LargestAllocation(const std::function<void()>& draw) {
  g_largest = 0;
  g_watching = true;
  draw();
  g_watching = false;
  return g_largest;
}

// 4096 x 4096 pixels (the most a run-length picture may have, 16 MiB expanded) from a
// few stream bytes: drawing a corner of it, the whole of it shrunk, or it stretched to a
// small place takes a row of it at a time.
TEST(DrawMemory, RunLengthDrawsExpandOnlyWhatTheyShow) {
  for (const uint32_t compression : {BI_RLE8, BI_RLE4}) {
    test::BmpSpec s;
    s.bitCount = compression == BI_RLE8 ? 8 : 4;
    s.compression = compression;
    s.width = 4096;
    s.height = 4096;
    s.clrUsed = 2;
    s.colours = {0x000000, 0xFF0000};
    // A run of colour 1 on the bottom row and the row above, then the end.
    const char run = compression == BI_RLE8 ? '\x01' : '\x11';
    s.pixels = std::string{'\xFF', run, 0, 0, '\xFF', run, 0, 1};
    s.sizeImage = uint32_t(s.pixels.size());
    const std::string bytes = test::BuildBmp(s);
    MemoryByteSource source(bytes.data(), bytes.size());
    COXDIB dib;
    ASSERT_TRUE(dib.Read(source, nullptr, true));
    std::vector<uint8_t> rgb;
    EXPECT_LT(LargestAllocation([&] { dib.ToRgb({0, 4086, 10, 4096}, rgb); }), size_t{64} << 10);
    EXPECT_EQ(rgb.size(), 300u);
    EXPECT_EQ(rgb[(9 * 10) * 3], 0xFF);  // the bottom row's run
    EXPECT_EQ(rgb[(7 * 10) * 3], 0x00);
    EXPECT_LT(LargestAllocation([&] { dib.StretchToRgb({0, 0, 4096, 4096}, {10, 10}, rgb); }), size_t{64} << 10);
    EXPECT_EQ(rgb.size(), 300u);
  }
}

}  // namespace
}  // namespace vigil::widgets
