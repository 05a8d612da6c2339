// Computes a month of attendance files (31 days of 50,000 users, as the server left
// them) against a plain read of the same files in the same run. Run by hand:
//   build/bench/attendance_bench
// Each benchmark reports records_per_second.
#include "eventlog/report/attendance_compute.h"
#include "eventlog/report/duty_day_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vigil;

constexpr int kUsers = 50000;
constexpr int kDays = 31;

// Punches spread around a day of 08:00 to 17:00; every twentieth user is absent.
struct MonthFiles {
  // Both vectors run in parallel: contents[i] is the whole initial content of the file paths[i].
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  // Puts back the files as the server left them, before any computation.
  void Restore() const {
    for (size_t i = 0; i < paths.size(); ++i) {
      std::ofstream out(paths[i], std::ios::binary | std::ios::trunc);
      out.write(contents[i].data(), static_cast<std::streamsize>(contents[i].size()));
    }
  }
  // Builds every day in memory first and then writes the files through Restore, so either
  // benchmark finds them whichever runs first.
  MonthFiles() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "vigil-attendance-bench").string();
    std::filesystem::create_directories(folder);
    std::vector<DutyDayRecord> records(kUsers, NewDutyDayRecord());
    for (int day = 1; day <= kDays; ++day) {
      for (int user = 0; user < kUsers; ++user) {
        DutyDayRecord& rec = records[static_cast<size_t>(user)];
        rec = NewDutyDayRecord();
        if (user % 20 == 0) continue;
        // Times are minutes of the day. Clock-in falls from 450 to 509 (07:30 to 08:29) and
        // clock-out from 990 to 1139 (16:30 to 18:59), so some users are late or leave early. User
        // 1 on day 1 gets 450 + 8 = 458 and 990 + 14 = 1004.
        rec.clockIn = static_cast<int16_t>(450 + (user * 7 + day) % 60);
        rec.clockOut = static_cast<int16_t>(990 + (user * 13 + day) % 150);
      }
      char name[32];
      std::snprintf(name, sizeof name, "/202601%02d.dut", day);
      paths.push_back(folder + name);
      // The bytes are copied with an explicit length, because the records hold zero bytes and the
      // vector is filled anew for the next day.
      contents.emplace_back(reinterpret_cast<const char*>(records.data()),
                            records.size() * sizeof(DutyDayRecord));
    }
    Restore();
  }
};

const MonthFiles& Files() {
  // Built at the first call and shared by both benchmarks, so the month is generated once per
  // process.
  static const MonthFiles files;
  return files;
}

void BM_ComputeMonth(benchmark::State& state) {
  const MonthFiles& files = Files();
  const DaySchedule schedule{480, 1020, 720, 780, 1080, 10, false};
  const AttendanceRules rules;
  for (auto _ : state) {
    // Each iteration has to start from uncomputed records; the pause keeps rewriting 31 files out
    // of the measured time.
    state.PauseTiming();
    files.Restore();
    state.ResumeTiming();
    for (const std::string& path : files.paths) {
      wxString error;
      const bool done = ProcessDutyDayFile(
          path, kUsers, true,
          [&](int, DutyDayRecord& rec) { ComputeDutyDay(rec, schedule, rules, 0); }, error);
      if (!done) state.SkipWithError(error.utf8_string().c_str());
    }
  }
  // One iteration covers 50,000 * 31 = 1,550,000 records; kIsRate divides the total by the
  // measured time.
  state.counters["records_per_second"] =
      benchmark::Counter(double(kUsers) * kDays * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeMonth)->Unit(benchmark::kMillisecond);

void BM_PlainReadMonth(benchmark::State& state) {
  const MonthFiles& files = Files();
  // Reads 1024 records at a time and reuses the buffer, so the baseline measures reading and not
  // allocation.
  std::vector<char> buffer(1024 * sizeof(DutyDayRecord));
  for (auto _ : state) {
    for (const std::string& path : files.paths) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
      ::close(fd);
    }
  }
  state.counters["records_per_second"] =
      benchmark::Counter(double(kUsers) * kDays * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainReadMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
