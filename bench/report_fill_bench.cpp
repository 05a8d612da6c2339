// Fills the reports of a month (March 2026: 31 day files of 100,000 events of 50,000
// users, and 31 attendance files of 50,000 users) the way a report window does, a batch
// at a time, beside a plain read of the same files in the same run. Run by hand:
//   build/bench/report_fill_bench
// Each benchmark reports records_per_second; the fills also report the longest batch
// (longest_batch_ms), the time the window does not answer while the report fills, the
// rows kept, the resident memory they hold (rows_mb, above that before the fill) and the
// process's peak (peak_mb; run one fill alone with --benchmark_filter for its own peak).
#include "event_bench_day.h"
#include "process_memory.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/report_fill.h"
#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kUsers = 50000;
constexpr int kDays = 31;
constexpr int kEventsPerDay = 100000;
// Records or users a report window works per turn of its event loop.
constexpr size_t kFillBatch = 2000;

struct MonthFolder {
  std::string folder;
  std::vector<std::string> eventFiles, attendanceFiles;

  MonthFolder() {
    folder = (std::filesystem::temp_directory_path() / ("vigil-report-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/"));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
    std::vector<EventRecord> events(kEventsPerDay);
    std::vector<DutyDayRecord> duty(kUsers);
    for (int day = 1; day <= kDays; ++day) {
      for (int n = 0; n < kEventsPerDay; ++n) {
        EventRecord& r = events[size_t(n)];
        r = EventRecord{};
        r.LOG_LEN = 24;
        r.LOG_TYPE = 1;
        // Mostly passages; one in a hundred an anti-passback violation.
        r.LOG_CODE = n % 100 == 0 ? 30 : 11;
        r.CTL_NODE = r.node = uint8_t(1 + n % 30);
        const int second = int(int64_t(n) * 86400 / kEventsPerDay);
        r.hour = uint8_t(second / 3600);
        r.minute = uint8_t(second / 60 % 60);
        r.second = uint8_t(second % 60);
        r.day = uint8_t(day);
        r.month = 3;
        r.year = 26;
        r.AREA_CODE = 1;
        const int user = (n * 7 + day) % kUsers;
        r.LOG_BUFFER[0] = 1;
        r.LOG_BUFFER[1] = uint8_t(user >> 8);
        r.LOG_BUFFER[2] = uint8_t(user);
        r.LOG_BUFFER[5] = 0xC0;
        r.LOG_BUFFER[9] = uint8_t(n % 16);
      }
      for (int user = 0; user < kUsers; ++user) {
        DutyDayRecord& rec = duty[size_t(user)];
        rec = NewDutyDayRecord();
        rec.flags = kDutyComputed;
        if (user % 20 == 0) continue;
        rec.leaveType1 = 0;
        rec.clockIn = int16_t(450 + (user * 7 + day) % 60);
        rec.clockOut = int16_t(990 + (user * 13 + day) % 150);
        rec.work = int16_t(rec.clockOut - rec.clockIn - 90);
        rec.late = int16_t(std::max(0, rec.clockIn - 480));
      }
      char name[32];
      std::snprintf(name, sizeof name, "/202603%02d", day);
      eventFiles.push_back(folder + name + ".msg");
      attendanceFiles.push_back(folder + name + ".dut");
      std::ofstream(eventFiles.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(events.data()), std::streamsize(events.size() * sizeof(EventRecord)));
      std::ofstream(attendanceFiles.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(duty.data()), std::streamsize(duty.size() * sizeof(DutyDayRecord)));
    }
  }
  ~MonthFolder() { std::filesystem::remove_all(folder); }
};

const MonthFolder& Month() {
  static const MonthFolder month;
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
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = ResidentBytes();
    state.ResumeTiming();
    EventRowTable table;
    EventRecord buffer{};
    CEventDecoder decoder(buffer, table, decoding.lookup, decoding.settings, decoding.doc);
    ReportSources sources;
    sources.lookup = &decoding.lookup;
    sources.serverFolder = wxString::FromUTF8(month.folder + "/");
    sources.dataFolder = sources.serverFolder;
    sources.maxUsers = kUsers;
    ZOdbcConnection unused;
    sources.conn = &unused;
    ReportJob job;
    job.viewType = viewType;
    job.range.start = {2026, 3, 1};
    job.range.end = {2026, 3, kDays};
    job.state = &decoding.doc;
    job.tables = &tables;
    if (setUp) setUp(job, decoding.doc);
    ReportFill fill(sources, job, table, &decoder, buffer);
    for (bool more = true; more;) {
      const auto start = std::chrono::steady_clock::now();
      more = fill.Step(kFillBatch);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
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
