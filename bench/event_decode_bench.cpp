// Reads and decodes a day file of 1,000,000 records, against a plain sequential read of
// the same file in the same run. Run by hand:
//   build/bench/event_decode_bench
// Each benchmark reports records_per_second.
#include "eventlog/event_decoder.h"
#include "eventlog/event_reader.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vigil;

constexpr int kRecords = 1000000;
// Rows kept in the list before it is emptied, so a million rows do not all stay in memory.
constexpr size_t kRowsKept = 10000;

// A small installation: one area, a few doors and users.
class BenchLookup : public EventLookup {
 public:
  BenchLookup() {
    for (int u = 0; u < 64; ++u) {
      StoreU16Field(users[u].name, wxString::Format("User %d", u));
      StoreU16Field(users[u].employId, wxString::Format("E%04d", u));
      users[u].dep1 = static_cast<uint8_t>(u % 5);
    }
  }
  bool ReadUserRecord(int address, UserRecord& rec) override {
    rec = users[address & 63];
    return address < 1000;
  }
  wxString GetDoorName(uint8_t, uint8_t door) override {
    return door % 4 ? wxString::Format("Door %d", door) : wxString();
  }
  const uint8_t* GetAreaDoorGroup(uint8_t) override { return nullptr; }
  bool GetIoPointName(uint8_t, uint8_t, uint16_t, wxString&) override { return false; }
  wxString GetAreaName(uint8_t) override { return "Area"; }
  wxString GetNodeName(uint8_t, uint8_t node) override { return wxString::Format("Node%d", node); }
  uint8_t GetNodeFamily(uint8_t, uint8_t) override { return 1; }
  wxString GetOperatorName(int) override { return "manager"; }

 private:
  UserRecord users[64] = {};
};

struct DayFile {
  std::string folder;
  std::string path;
  DayFile() {
    folder = (std::filesystem::temp_directory_path() / "vigil-event-bench").string();
    std::filesystem::create_directories(folder);
    path = folder + "/20260307.msg";
    OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/"));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
    // Mostly access events, with refusals, alarms, inputs, messages and hidden codes.
    static const uint8_t kCodes[] = {11, 11, 11, 10, 5, 3, 17, 29, 16, 25, 0, 250};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int n = 0; n < kRecords; ++n) {
      EventRecord r{};
      r.LOG_LEN = 24;
      r.LOG_CODE = kCodes[n % 12];
      r.LOG_TYPE = r.LOG_CODE == 0 ? 0 : 1;
      r.CTL_NODE = r.node = static_cast<uint8_t>(1 + n % 30);
      r.second = static_cast<uint8_t>(n % 60);
      r.minute = static_cast<uint8_t>((n / 60) % 60);
      r.hour = static_cast<uint8_t>((n / 3600) % 24);
      r.day = 7;
      r.month = 3;
      r.year = 26;
      r.AREA_CODE = 1;
      auto* b = reinterpret_cast<uint8_t*>(&r);
      b[10] = static_cast<uint8_t>(n % 3 == 0 ? 20 : 1);  // message code 20 for messages
      b[11] = static_cast<uint8_t>((n % 900) >> 8);
      b[12] = static_cast<uint8_t>(n % 900);
      b[15] = 0xC0;
      b[19] = static_cast<uint8_t>(n % 16);
      b[22] = static_cast<uint8_t>(n);
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
  }
  ~DayFile() { std::filesystem::remove_all(folder); }
};

DayFile& Day() {
  static DayFile day;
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

// The reader alone: each record is a status check, an open, a read and a close.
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
  BenchLookup lookup;
  EventDecoderSettings settings;
  settings.maxUsers = 1000;
  settings.dataFolder = wxString::FromUTF8(Day().folder + "/");
  EventDocumentState doc;
  for (int d = 0; d < 5; ++d) doc.depNames[static_cast<size_t>(d)] = wxString::Format("Dept %d", d);
  int64_t records = 0;
  const int fileMode = 0;
  ZOdbcConnection unused;
  for (auto _ : state) {
    EventRecord r{};
    EventRowTable rows;
    CEventDecoder decoder(r, rows, lookup, settings, doc);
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
