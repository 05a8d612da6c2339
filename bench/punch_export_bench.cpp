// Exports the punches of a month of day files (31 days of 100,000 events) with the
// manual conversion, against a plain sequential read of the same day files and a plain
// write of the lines it published, both a megabyte a call, in the same run. Run by hand:
//   build/bench/punch_export_bench
// The export and the write report lines_per_second, the read records_per_second.
#include "attendance/export/punch_export_drivers.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vigil;

constexpr int kDays = 31;
constexpr int kEventsPerDay = 100000;
constexpr int kUsers = 2000;

// Users with employee numbers and departments; names kept ready.
class MonthLookup : public PunchLookup {
 public:
  MonthLookup() : m_users(kUsers) {
    for (int u = 0; u < kUsers; ++u) {
      m_users[static_cast<size_t>(u)] = UserRecord{};
      StoreU16Field(m_users[static_cast<size_t>(u)].employId, wxString::Format("E%05d", u));
      m_users[static_cast<size_t>(u)].dep1 = static_cast<uint8_t>(u % 20);
    }
  }
  bool ReadUser(int address, UserRecord& rec) override {
    if (address < 0 || address >= kUsers) return false;
    rec = m_users[static_cast<size_t>(address)];
    return true;
  }
  wxString DepartmentName(int) override { return "Dept"; }
  wxString SecondDepartmentName(int) override { return "Team"; }
  wxString DutyName(int) override { return "Day shift"; }
  wxString DoorName(uint8_t, uint8_t) override { return "Front door"; }
  uint8_t NodeFamily(uint8_t, uint8_t) override { return 22; }
  bool HugeDoorGroupMode() override { return true; }

 private:
  std::vector<UserRecord> m_users;
};

// The month of May 2024 in a temporary folder named by a profile of its own; removed at
// the end of the program.
struct Month {
  Month() {
    char pattern[] = "/tmp/punch_export_bench.XXXXXX";
    folder = ::mkdtemp(pattern);
    ::mkdir((folder + "/events").c_str(), 0755);
    ::mkdir((folder + "/data").c_str(), 0755);
    OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/events/"));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/data/"));
    std::vector<EventRecord> records(kEventsPerDay);
    for (int day = 1; day <= kDays; ++day) {
      for (int n = 0; n < kEventsPerDay; ++n) {
        EventRecord& r = records[static_cast<size_t>(n)];
        r = EventRecord{};
        auto* b = reinterpret_cast<uint8_t*>(&r);
        // Nine in ten are swipes (punches), the rest alarms and inputs.
        r.LOG_CODE = n % 10 == 9 ? 17 : 11;
        r.CTL_NODE = static_cast<uint8_t>(1 + n % 8);
        const int second = static_cast<int>(int64_t{n} * 86400 / kEventsPerDay);
        r.hour = static_cast<uint8_t>(second / 3600);
        r.minute = static_cast<uint8_t>(second / 60 % 60);
        r.second = static_cast<uint8_t>(second % 60);
        r.weekday = static_cast<uint8_t>(1 + (day + 2) % 7);
        r.day = static_cast<uint8_t>(day);
        r.month = 5;
        r.year = 24;
        const int user = n % kUsers;
        b[11] = static_cast<uint8_t>(user >> 8);
        b[12] = static_cast<uint8_t>(user);
        b[19] = static_cast<uint8_t>(n % 4);
        b[21] = static_cast<uint8_t>(n >> 8);
        b[22] = static_cast<uint8_t>(n);
        r.LOG_TYPE = 1;
        r.CTL_TYPE = 22;
        r.node = r.CTL_NODE;
      }
      char name[32];
      std::snprintf(name, sizeof name, "/events/202405%02d.msg", day);
      paths.push_back(folder + name);
      FILE* f = std::fopen(paths.back().c_str(), "wb");
      std::fwrite(records.data(), sizeof(EventRecord), records.size(), f);
      std::fclose(f);
    }
  }
  ~Month() { std::filesystem::remove_all(folder); }

  std::string folder;
  std::vector<std::string> paths;
};

Month& TheMonth() {
  static Month month;
  return month;
}

constexpr size_t kBlock = size_t(1) << 20;

// Reference: every day file read in order, a megabyte a call.
void BM_PlainReadOfTheMonth(benchmark::State& state) {
  std::vector<char> block(kBlock);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : TheMonth().paths) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
        benchmark::DoNotOptimize(block.data());
        bytes += got;
      }
      ::close(fd);
    }
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(bytes / int64_t(sizeof(EventRecord))), benchmark::Counter::kIsRate);
}

// The manual conversion of the month, one export file per day, in the default layout.
void BM_ExportTheMonth(benchmark::State& state) {
  TheMonth();
  AttendanceSettings settings;
  LoadAttendanceSettings(AppProfile(), settings);
  MonthLookup lookup;
  const wxString name = wxString::Format("VigilPunchBench.%d", int(::getpid()));
  NamedSemaphore semaphore;
  if (!semaphore.Create(name, 1)) {
    state.SkipWithError("the export semaphore cannot be created");
    return;
  }
  int64_t lines = 0;
  for (auto _ : state) {
    // Every day but the first is appended to its file: start from no files, so that
    // repetitions export the same month into the same files.
    state.PauseTiming();
    std::filesystem::remove_all(TheMonth().folder + "/data");
    ::mkdir((TheMonth().folder + "/data").c_str(), 0755);
    state.ResumeTiming();
    const PunchConversionResult result =
        ConvertPunchRange(name, settings, lookup, PunchEventSource{}, {2024, 5, 1}, {2024, 5, kDays});
    if (result.status != PunchConversionResult::Done || result.failed != 0) {
      state.SkipWithError("the conversion failed");
      break;
    }
    lines += static_cast<int64_t>(result.written);
  }
  NamedSemaphore::Remove(name);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// Reference: the lines the export published, written again into one new file a megabyte
// a write (run after the export).
void BM_PlainWriteOfTheLines(benchmark::State& state) {
  std::string text;
  int64_t lineCount = 0;
  for (int day = 1; day <= kDays; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "/data/202405%02d.txt", day);
    std::FILE* in = std::fopen((TheMonth().folder + name).c_str(), "rb");
    if (!in) continue;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
      text += line;
      ++lineCount;
    }
    std::fclose(in);
  }
  if (text.empty()) {
    state.SkipWithError("no published lines (run with the export)");
    return;
  }
  const std::string out = TheMonth().folder + "/plain.txt";
  int64_t written = 0;
  for (auto _ : state) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool whole = true;
    for (size_t at = 0; at < text.size() && whole; at += kBlock) {
      const size_t n = std::min(kBlock, text.size() - at);
      whole = ::write(fd, text.data() + at, n) == static_cast<ssize_t>(n);
    }
    if (::close(fd) == 0 && whole) written += lineCount;
  }
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PlainReadOfTheMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportTheMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainWriteOfTheLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
