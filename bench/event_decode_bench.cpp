// Reads and decodes a day file of 1,000,000 records into rows that are all kept, against
// a plain read of the same file in large blocks in the same run. Run by hand:
//   build/bench/event_decode_bench
// Each benchmark reports records_per_second; the decoding also reports the rows kept and
// the bytes they hold a row (bytes_per_row, resident memory above that before the fill).
// A row's texts are made when first asked for; the last two benchmarks ask for every text
// of every row, as sorting by a column or saving the list does, one row at a time and in
// one read pass.
#include "event_bench_day.h"
#include "process_memory.h"
#include "eventlog/reader/event_reader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRecords = 1000000;

BenchDayFile& Day() {
  static BenchDayFile day(kRecords);
  return day;
}

void SetRate(benchmark::State& state, int64_t records) {
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// Reference: the same bytes read in order from one open file, a megabyte a call.
void BM_BlockRead(benchmark::State& state) {
  const std::string& path = Day().path;
  std::vector<char> block(size_t(1) << 20);
  int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
      benchmark::DoNotOptimize(block.data());
      bytes += got;
    }
    ::close(fd);
  }
  SetRate(state, bytes / int64_t(sizeof(EventRecord)));
}

// The reader alone.
void BM_ReadRecords(benchmark::State& state) {
  Day();
  int64_t records = 0;
  const int fileMode = 0;
  ZOdbcConnection unused;
  for (auto _ : state) {
    EventRecord r{};
    CEventReader reader(fileMode, r, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused)) ++records;
  }
  SetRate(state, records);
}

// The one-day list's fill: read every record and decode it into a row; all rows kept.
void BM_ReadAndDecode(benchmark::State& state) {
  Day();
  BenchDecoding decoding;
  int64_t records = 0;
  const int fileMode = 0;
  ZOdbcConnection unused;
  double bytesPerRow = 0;
  size_t kept = 0;
  for (auto _ : state) {
    const size_t before = ResidentBytes();
    EventRecord r{};
    EventRowTable rows;
    CEventDecoder decoder(r, rows, decoding.lookup, decoding.settings, decoding.doc);
    CEventReader reader(fileMode, r, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused)) {
      decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(r), false, reader.PlaceOfRecord());
      ++records;
    }
    state.PauseTiming();
    kept = rows.Count();
    bytesPerRow = double(ResidentBytes() - before) / double(kept ? kept : 1);
    // The list's window lets its rows go before their decoder.
    rows.Clear();
    state.ResumeTiming();
  }
  SetRate(state, records);
  state.counters["rows"] = double(kept);
  state.counters["bytes_per_row"] = bytesPerRow;
}

// The fill, then every text of every row made (not timed: the fill): each row alone, as
// the virtual list asks for the rows it shows (a read of the file a row), or all in one
// read pass, as a caller that asks for every row at once can (a block read for 64 rows).
void MakeEveryText(benchmark::State& state, bool onePass) {
  Day();
  BenchDecoding decoding;
  const int fileMode = 0;
  ZOdbcConnection unused;
  int64_t made = 0;
  double bytesPerRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = ResidentBytes();
    EventRecord r{};
    EventRowTable rows;
    CEventDecoder decoder(r, rows, decoding.lookup, decoding.settings, decoding.doc);
    CEventReader reader(fileMode, r, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused))
      decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(r), false, reader.PlaceOfRecord());
    state.ResumeTiming();
    {
      std::optional<EventRowTable::ReadPass> pass;
      if (onePass) pass.emplace(rows);
      for (size_t i = 0; i < rows.Count(); ++i)
        for (int c = 0; c < kEventColumns; ++c) benchmark::DoNotOptimize(rows.Text(i, c));
    }
    made += int64_t(rows.Count());
    state.PauseTiming();
    bytesPerRow = double(ResidentBytes() - before) / double(rows.Count() ? rows.Count() : 1);
    rows.Clear();
    state.ResumeTiming();
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
  state.counters["bytes_per_row"] = bytesPerRow;
}

void BM_MakeEveryText(benchmark::State& state) { MakeEveryText(state, false); }
void BM_MakeEveryTextInOnePass(benchmark::State& state) { MakeEveryText(state, true); }

BENCHMARK(BM_BlockRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MakeEveryText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MakeEveryTextInOnePass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
