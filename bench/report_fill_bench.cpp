// Fills the reports of a month (March 2026: 31 day files of 100,000 events of 50,000
// users, and 31 attendance files of 50,000 users) the way a report window does, a batch
// at a time, beside a plain read of the same files in the same run. Run by hand:
//   build/bench/report_fill_bench
// Each benchmark reports records_per_second; the fills also report the longest batch
// (longest_batch_ms), the time the window does not answer while the report fills, the
// rows kept, the resident memory they hold (rows_mb, above that before the fill) and the
// process's peak (peak_mb; run one fill alone with --benchmark_filter for its own peak).
#include "bench_month.h"
#include "event_bench_day.h"
#include "process_memory.h"
#include "eventlog/report/report_fill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kUsers = kMonthUsers;
constexpr int kDays = 31;
constexpr int kEventsPerDay = kMonthEventsPerDay;

const MonthFolder& Month() {
  static const MonthFolder month(kDays);
  return month;
}

void PlainRead(benchmark::State& state, const std::vector<std::string>& files, double records) {
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (const std::string& path : files) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
      ::close(fd);
    }
  }
  state.counters["records_per_second"] =
      benchmark::Counter(records * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Fills the report of `viewType` over the month for users `first` to `last`.
void Fill(benchmark::State& state, int viewType, int first, int last, double records,
          void (*setUp)(ReportJob&, EventDocumentState&)) {
  const MonthFolder& month = Month();
  BenchDecoding decoding;
  decoding.doc.options.CardStart = first;
  decoding.doc.options.CardEnd = last;
  AttendanceTables tables;
  double longest = 0;
  size_t rows = 0;
  double rowsMb = 0;
  ZOdbcConnection unused;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = ResidentBytes();
    state.ResumeTiming();
    EventRowTable table;
    EventRecord buffer{};
    CEventDecoder decoder(buffer, table, decoding.lookup, decoding.settings, decoding.doc);
    ReportJob job = MonthJob(month, viewType, decoding.doc, tables);
    if (setUp) setUp(job, decoding.doc);
    ReportFill fill(MonthSources(month, decoding.lookup, 0, unused), job, table, &decoder, buffer);
    longest = std::max(longest, StepToEnd(fill));
    state.PauseTiming();
    rows = table.Count();
    rowsMb = double(ResidentBytes() - before) / 1e6;
    // The list's window lets its rows go before their decoder.
    table.Clear();
    state.ResumeTiming();
  }
  state.counters["records_per_second"] =
      benchmark::Counter(records * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["longest_batch_ms"] = longest;
  state.counters["rows"] = double(rows);
  state.counters["rows_mb"] = rowsMb;
  state.counters["peak_mb"] = double(PeakResidentBytes()) / 1e6;
}

constexpr double kEventRecords = double(kEventsPerDay) * kDays;
constexpr double kAttendanceRecords = double(kUsers) * kDays;

void BM_PlainReadEvents(benchmark::State& state) { PlainRead(state, Month().eventFiles, kEventRecords); }
BENCHMARK(BM_PlainReadEvents)->Unit(benchmark::kMillisecond);

// The events of the month of the first 1,000 users, each decoded.
void BM_SeveralDaysFill(benchmark::State& state) {
  Fill(state, kViewSeveralDays, 0, 999, kEventRecords,
       [](ReportJob&, EventDocumentState& doc) { doc.options.CardOnly = 1; });
}
BENCHMARK(BM_SeveralDaysFill)->Unit(benchmark::kMillisecond);

// The events of the month of every user: 3.1 million rows and a date row a day.
void BM_SeveralDaysAllUsersFill(benchmark::State& state) {
  Fill(state, kViewSeveralDays, 0, kUsers - 1, kEventRecords, nullptr);
}
BENCHMARK(BM_SeveralDaysAllUsersFill)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anti-passback violations of the month for every user.
void BM_SearchFill(benchmark::State& state) {
  Fill(state, kViewSearch, 0, kUsers - 1, kEventRecords,
       [](ReportJob& job, EventDocumentState&) { job.range.SearchAntiErr = 1; });
}
BENCHMARK(BM_SearchFill)->Unit(benchmark::kMillisecond);

void BM_PlainReadAttendance(benchmark::State& state) {
  PlainRead(state, Month().attendanceFiles, kAttendanceRecords);
}
BENCHMARK(BM_PlainReadAttendance)->Unit(benchmark::kMillisecond);

// The month's statistics of every user.
void BM_StatisticsFill(benchmark::State& state) {
  Fill(state, kViewStatistics, 0, kUsers - 1, kAttendanceRecords, nullptr);
}
BENCHMARK(BM_StatisticsFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
