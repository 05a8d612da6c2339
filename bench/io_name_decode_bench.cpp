// Decodes I/O point events (code 54) with the program's lookup in file mode and in SQL
// mode, in the same run: 20,000 rows over the 64 named points of 4 controllers, a
// sixth of them outputs switched off (their off words stored by a first pass). The SQL mode's names are in a database of its own on the private MariaDB
// server. Three rounds, the file mode and the SQL mode in turn, then each mode with
// every row reading its point's name alone, as the rows did before the names of a
// controller were kept. Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   build/bench/io_name_decode_bench
// Prints microseconds a row for both modes and their ratio, the profile writes of each
// round, and the load average.
#include "bench_sql_store.h"
#include "event_bench_day.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/view/store_event_lookup.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "shell/login/login_accounts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRows = 20000;
constexpr int kNodes = 4;
constexpr int kPoints = 64;
constexpr int kRounds = 3;

// The lookup as it was: every row reads its point's name alone.
class PointByPointLookup : public StoreEventLookup {
 public:
  PointByPointLookup(CClientRecordStore& store, const CLogin& accounts)
      : StoreEventLookup(store, store.m_odbc, nullptr, accounts), m_names(store) {}
  bool GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) override {
    return m_names.GetIoPointName(area, node, point, name) == 1 && !name.empty();
  }

 private:
  CClientRecordStore& m_names;
};

std::vector<EventRecord> IoEvents() {
  std::vector<EventRecord> events(kRows);
  for (int n = 0; n < kRows; ++n) {
    EventRecord& r = events[size_t(n)];
    r.LOG_LEN = 24;
    r.LOG_TYPE = 1;
    r.LOG_CODE = 54;
    r.AREA_CODE = 1;
    r.CTL_NODE = r.node = static_cast<uint8_t>(1 + n % kNodes);
    SetBenchDayTime(r, n);
    auto* b = reinterpret_cast<uint8_t*>(&r);
    b[12] = static_cast<uint8_t>((n / kNodes) % kPoints);
    b[13] = static_cast<uint8_t>(n % 6);  // state 3: an output switched off
    CopyEventPayload(r);
  }
  return events;
}

bool NamePoints(BenchStore& store) {
  for (int node = 1; node <= kNodes; ++node)
    for (int point = 0; point < kPoints; ++point)
      if (!store.SetIoPointName(1, static_cast<uint8_t>(node), static_cast<uint16_t>(point),
                                wxString::Format("Pump %d:relay:2:Tripped", point)))
        return false;
  return true;
}

// Microseconds a row of a decode of `events`, all rows kept; the profile writes it made
// in `writes`.
double DecodeRows(EventLookup& lookup, const std::vector<EventRecord>& events, uint64_t& writes) {
  EventDecoderSettings settings;
  EventDocumentState doc;
  EventRecord record{};
  EventRowTable rows;
  CEventDecoder decoder(record, rows, lookup, settings, doc);
  const uint64_t profileBefore = ProfileChangeCount();
  const auto start = std::chrono::steady_clock::now();
  for (const EventRecord& event : events) {
    record = event;
    decoder.DecodeEvent(decoder.m_nRowCount, 0, false);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  writes = ProfileChangeCount() - profileBefore;
  if (rows.Count() != events.size()) std::fprintf(stderr, "%zu rows of %zu\n", rows.Count(), events.size());
  rows.Clear();
  return seconds * 1e6 / double(events.size());
}

int Run() {
  SetMessageSink([](const MessageRequest& m) {
    std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    return FirstButtonAnswer(m.style);
  });
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("vigil-io-name-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
  BenchStore files;
  BenchStore sql;
  wxString database;
  CLogin accounts;
  int rc = 0;
  if (!OpenBenchDatabase(sql, "vigil_io_bench", database)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...) or no database: nothing measured\n");
    rc = 1;
  } else {
    sql.m_bDbMode = 1;
    if (!NamePoints(files) || !NamePoints(sql)) {
      std::fprintf(stderr, "the names cannot be stored\n");
      rc = 1;
    }
  }
  if (rc == 0) {
    const std::vector<EventRecord> events = IoEvents();
    StoreEventLookup fileLookup(files, files.m_odbc, nullptr, accounts);
    StoreEventLookup sqlLookup(sql, sql.m_odbc, nullptr, accounts);
    std::printf("%d rows of code 54, %d controllers of %d named points\n", kRows, kNodes, kPoints);
    uint64_t firstWrites = 0;
    const double first = DecodeRows(fileLookup, events, firstWrites);
    std::printf("first pass, file mode: %.2f us a row, %llu profile writes (each off word stored once)\n", first,
                static_cast<unsigned long long>(firstWrites));
    for (int round = 1; round <= kRounds; ++round) {
      uint64_t fileWrites = 0, sqlWrites = 0;
      const double file = DecodeRows(fileLookup, events, fileWrites);
      const double table = DecodeRows(sqlLookup, events, sqlWrites);
      std::printf("round %d: file mode %.2f us a row, SQL mode %.2f us a row: %.2f times the file mode; "
                  "profile writes %llu and %llu\n",
                  round, file, table, table / file, static_cast<unsigned long long>(fileWrites),
                  static_cast<unsigned long long>(sqlWrites));
    }
    PointByPointLookup fileAlone(files, accounts);
    PointByPointLookup sqlAlone(sql, accounts);
    uint64_t writes = 0;
    const double file = DecodeRows(fileAlone, events, writes);
    const double table = DecodeRows(sqlAlone, events, writes);
    std::printf("each row reading its name alone: file mode %.2f us a row, SQL mode %.2f us a row\n", file, table);
  }
  double load[3] = {};
  if (::getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  DropBenchDatabase(sql, database);
  std::filesystem::remove_all(folder);
  return rc;
}

}  // namespace

int main() { return Run(); }
