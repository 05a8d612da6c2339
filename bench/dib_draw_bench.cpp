// Draws of 10 x 10 pixels out of run-length encoded bitmaps of 4096 x 4096 pixels (the
// most such a bitmap may have), against the draw of a 10 x 10 bitmap whole in the same
// run. Run by hand:
//   build/bench/dib_draw_bench
// A draw decodes the rows it shows, one at a time: its time follows the encoded stream
// it reads through, not the picture's claimed size.
#include "widgets/dib_format.h"
#include "widgets/oxdib.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vigil::widgets;

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// An RLE8 bitmap of `side` x `side` pixels: runs of 16 pixels in two colours on each of
// the first `rows` rows, then the end.
COXDIB Picture(int32_t side, int32_t rows) {
  std::string stream;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < side; x += 16) stream += {char(16), char(1 + (x / 16 + y) % 2)};
    stream += {0, 0};
  }
  stream += {0, 1};
  std::string file = "BM";
  PutLe(file, uint32_t(14 + 40 + 12 + stream.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, 14 + 40 + 12, 4);
  for (const uint32_t v : {40u, uint32_t(side), uint32_t(side)}) PutLe(file, v, 4);
  PutLe(file, 1, 2);
  PutLe(file, 8, 2);
  for (const uint32_t v : {BI_RLE8, uint32_t(stream.size()), 2835u, 2835u, 3u, 0u}) PutLe(file, v, 4);
  for (const uint32_t c : {0x000000u, 0xFF0000u, 0x0000FFu}) PutLe(file, c, 4);
  file += stream;
  MemoryByteSource source(file.data(), file.size());
  COXDIB dib;
  dib.Read(source, nullptr, true);
  return dib;
}

void Draw(benchmark::State& state, const COXDIB& dib, const Rect& source) {
  std::vector<uint8_t> rgb;
  for (auto _ : state) {
    dib.StretchToRgb(source, {10, 10}, rgb);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.counters["draws_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Reference: a 10 x 10 bitmap drawn whole.
void BM_SmallPictureWhole(benchmark::State& state) { Draw(state, Picture(10, 10), {0, 0, 10, 10}); }

// A few bytes claiming 4096 x 4096 pixels: its top left corner.
void BM_ClaimedPictureCorner(benchmark::State& state) { Draw(state, Picture(4096, 2), {0, 0, 10, 10}); }

// Every row encoded (about 1 MiB of stream): its top left corner, below which lies the
// whole stream, and the whole picture shrunk to 10 x 10.
void BM_FullPictureCorner(benchmark::State& state) { Draw(state, Picture(4096, 4096), {0, 0, 10, 10}); }
void BM_FullPictureShrunk(benchmark::State& state) { Draw(state, Picture(4096, 4096), {0, 0, 4096, 4096}); }

BENCHMARK(BM_SmallPictureWhole);
BENCHMARK(BM_ClaimedPictureCorner);
BENCHMARK(BM_FullPictureCorner);
BENCHMARK(BM_FullPictureShrunk);

}  // namespace

BENCHMARK_MAIN();
