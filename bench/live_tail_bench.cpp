// The live tail under a burst: a day file of 100,000 events that arrived at once is
// drained as the one-day list's timer does it, a bounded share of work per tick, each
// record decoded in live mode and its row kept. Run by hand:
//   build/bench/live_tail_bench
// Reports records_per_second of the draining work and records_per_tick.
#include "event_bench_day.h"
#include "eventlog/view/live_tail.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kBurst = 100000;
// The share of a tick the list's timer gives the tail.
constexpr std::chrono::milliseconds kWorkPerTick{50};

// The program's live actions, minus the windows: no camera is open.
class NoWindowLiveActions : public EventLiveActions {
 public:
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString&) override {
    return kNoSnapshot;
  }
  void OnEventDecoded(const LiveEvent& event) override { benchmark::DoNotOptimize(event.code); }
  void OnRowFinished(const LiveEvent& event) override { benchmark::DoNotOptimize(event.row); }
};

void BM_LiveTailBurst(benchmark::State& state) {
  const BenchDayFile day(kBurst);
  BenchDecoding decoding;
  NoWindowLiveActions live;
  ZOdbcConnection unused;
  int64_t records = 0;
  int64_t ticks = 0;
  for (auto _ : state) {
    EventRecord buffer{};
    EventRowTable rows;
    CEventDecoder decoder(buffer, rows, decoding.lookup, decoding.settings, decoding.doc, &live);
    uint64_t cursor = 0;
    LiveTailBudget budget;
    budget.work = kWorkPerTick;
    for (;;) {
      const size_t shown = LiveTailDrain(
          0, unused, buffer, {2026, 3, 7}, cursor,
          [&decoder](uint64_t recIndex) { decoder.DecodeEvent(recIndex, recIndex, true); },
          budget);
      if (shown == 0) break;
      records += static_cast<int64_t>(shown);
      ++ticks;
    }
    if (cursor != kBurst) state.SkipWithError("the burst was not drained to its end");
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["records_per_tick"] =
      static_cast<double>(records) / static_cast<double>(ticks > 0 ? ticks : 1);
}

BENCHMARK(BM_LiveTailBurst)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
