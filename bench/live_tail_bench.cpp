// The live tail under a burst: a day file of 100,000 events that arrived at once is
// drained as the one-day list's timer does it, a bounded share of work per tick, each
// record decoded in live mode and its row kept. Then a burst of 20,000 events injected
// into the stand-in server, which writes them into today's day file and, in a second
// server, into "Eventlog": the same drain from the day file and from the table in the
// same run. Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   build/bench/live_tail_bench
// Reports records_per_second of the draining work (for the injected burst in real time,
// the database server's share included) and records_per_tick. Without the data-source
// variables the SQL mode is not measured.
#include "bench_sim.h"
#include "bench_sql_store.h"
#include "event_bench_day.h"
#include "eventlog/view/live_tail.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/datetime.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Drains today's burst of `expected` records from `day` through `conn` (SQL mode when
// `dbMode` is 1), a tick's share of work at a time, decoding each into a kept row.
void DrainBurst(benchmark::State& state, int dbMode, ZOdbcConnection& conn, const LiveTailDay& day,
                uint64_t expected) {
  BenchDecoding decoding;
  NoWindowLiveActions live;
  int64_t records = 0;
  int64_t ticks = 0;
  for (auto _ : state) {
    EventRecord buffer{};
    EventRowTable rows;
    CEventDecoder decoder(buffer, rows, decoding.lookup, decoding.settings, decoding.doc, &live);
    uint64_t shownInAll = 0;
    LiveTailBudget budget;
    budget.work = kWorkPerTick;
    // The tail as the list keeps it between ticks.
    LiveTail tail(dbMode, buffer, day, 0, &decoding.lookup);
    for (;;) {
      const size_t shown =
          tail.Drain(conn, [&decoder](uint64_t recIndex) { decoder.DecodeEvent(recIndex, recIndex, true); },
                     budget)
              .decoded;
      if (shown == 0) break;
      shownInAll += shown;
      ++ticks;
    }
    records += static_cast<int64_t>(shownInAll);
    if (shownInAll != expected) state.SkipWithError("the burst was not drained to its end");
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["records_per_tick"] =
      static_cast<double>(records) / static_cast<double>(ticks > 0 ? ticks : 1);
}

void BM_LiveTailBurst(benchmark::State& state) {
  const BenchDayFile day(kBurst);
  ZOdbcConnection unused;
  DrainBurst(state, 0, unused, {2026, 3, 7}, kBurst);
}

BENCHMARK(BM_LiveTailBurst)->Unit(benchmark::kMillisecond)->Iterations(1);

// The injected burst: today's events in a day file of an event folder and in "Eventlog"
// of a database of its own.
constexpr int kInjected = 20000;

struct InjectedBurst {
  std::string folder;
  bench::BenchStore sql;
  wxString database;
  bool haveSql = false;
  LiveTailDay today;
};
InjectedBurst* g_burst = nullptr;

void BM_InjectedBurstFile(benchmark::State& state) {
  ZOdbcConnection unused;
  DrainBurst(state, 0, unused, g_burst->today, kInjected);
}

void BM_InjectedBurstSql(benchmark::State& state) {
  DrainBurst(state, 1, g_burst->sql.m_odbc, g_burst->today, kInjected);
}

// Starts a stand-in server with `options` and has `kInjected` swipes injected into it.
bool Inject(bench::BenchSim& sim, const std::vector<std::string>& options, const std::string& folder) {
  return sim.Start(VIGIL_SIM_PROGRAM, options, folder) &&
         bench::RunProgram(VIGIL_SIM_PROGRAM, {"inject", "--control", sim.ControlAddress(), "--burst",
                                               std::to_string(kInjected)});
}

std::string OdbcConnection(const wxString& database) {
  const char* dsn = std::getenv("VIGIL_TEST_DSN");
  const char* user = std::getenv("VIGIL_TEST_DB_USER");
  const char* password = std::getenv("VIGIL_TEST_DB_PASSWORD");
  return std::string("DSN=") + dsn + ";UID=" + user + ";PWD=" + password +
         ";DATABASE=" + database.ToStdString();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetMessageSink([](const MessageRequest& m) {
    std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    return FirstButtonAnswer(m.style);
  });
  char pattern[] = "/tmp/live_tail_bench.XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  InjectedBurst burst;
  g_burst = &burst;
  burst.folder = pattern;
  const wxDateTime now = wxDateTime::Now();
  burst.today = {now.GetYear(), now.GetMonth() + 1, now.GetDay()};
  const std::string events = burst.folder + "/events/";
  std::filesystem::create_directories(events);
  bench::BenchSim files, table;
  if (!Inject(files, {"--events", events}, burst.folder)) {
    std::fprintf(stderr, "the burst could not be injected into the day file\n");
    return 1;
  }
  burst.haveSql = bench::OpenBenchDatabase(burst.sql, "vigil_tailbench", burst.database) &&
                  Inject(table, {"--odbc", OdbcConnection(burst.database)}, burst.folder);
  if (burst.haveSql) burst.sql.m_bDbMode = 1;
  else std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...) or no injection: SQL mode not measured\n");

  // The day-file benchmarks name their folders in the profile themselves.
  benchmark::RegisterBenchmark("live tail/injected burst of 20,000/file", [&events](benchmark::State& state) {
    OpenAppProfile(wxString::FromUTF8(g_burst->folder + "/profile.conf"));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(events));
    BM_InjectedBurstFile(state);
  })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  if (burst.haveSql) {
    benchmark::RegisterBenchmark("live tail/injected burst of 20,000/sql", BM_InjectedBurstSql)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::DropBenchDatabase(burst.sql, burst.database);
  std::filesystem::remove_all(burst.folder);
  return 0;
}
