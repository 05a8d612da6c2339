// Reads and decodes a day file of 1,000,000 records, against a plain sequential read of
// the same file in the same run. Run by hand:
//   build/bench/event_decode_bench
// Each benchmark reports records_per_second.
#include "event_bench_day.h"
#include "eventlog/reader/event_reader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRecords = 1000000;
// Rows kept in the list before it is emptied, so a million rows do not all stay in memory.
constexpr size_t kRowsKept = 10000;

BenchDayFile& Day() {
  static BenchDayFile day(kRecords);
  return day;
}

void SetRate(benchmark::State& state, int64_t records) {
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// Reference: the same bytes read in order from one open file, 100 bytes per call.
void BM_SequentialRead(benchmark::State& state) {
  const std::string& path = Day().path;
  int64_t records = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EventRecord r{};
    while (::read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
      benchmark::DoNotOptimize(r);
      ++records;
    }
    ::close(fd);
  }
  SetRate(state, records);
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

// The report engine's loop: read every record and decode it into a row.
void BM_ReadAndDecode(benchmark::State& state) {
  Day();
  BenchDecoding decoding;
  int64_t records = 0;
  const int fileMode = 0;
  ZOdbcConnection unused;
  for (auto _ : state) {
    EventRecord r{};
    EventRowTable rows;
    CEventDecoder decoder(r, rows, decoding.lookup, decoding.settings, decoding.doc);
    CEventReader reader(fileMode, r, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused)) {
      decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(r), false);
      ++records;
      if (rows.Count() >= kRowsKept) {
        rows.Clear();
        decoder.m_nRowCount = 0;
      }
    }
  }
  SetRate(state, records);
}

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
