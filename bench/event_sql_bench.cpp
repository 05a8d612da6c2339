// The event reader and the report engine in SQL mode over a month of "Eventlog" rows
// (March 2026: 31 days of 100,000 events of 50,000 users, 3.1 million rows), each beside
// a bare block fetch of the same rows in the same order in the same run:
//   - the month's last day read through CEventReader, in time order (reports, exports)
//     and in index order (the live list reads today so), against one query of the day
//     fetched a block at a time;
//   - the swipe check of that day, from "Eventlog" and from its day file;
//   - the month's search and several-days reports filled a batch at a time as a report
//     window fills them, against one query of the month, and the same reports filled
//     from the month's day files.
// Run by hand against a private MariaDB server (one of its own: the test runs stop the
// shared one when they end):
//   export VIGIL_MARIADB_DIR=/tmp/bench-mariadb; scripts/mariadb start
//   eval "$(scripts/mariadb env)"; ./build/bench/event_sql_bench
// The month is stored once per run (multi-row INSERTs, then the time index; about a
// minute); --days=N stores and reads the first N days only. Each benchmark reports
// records_per_second; the fills also report longest_batch_ms, the longest time the
// window does not answer while the report fills.
#include "bench_month.h"
#include "bench_sql_store.h"
#include "event_bench_day.h"
#include "eventlog/reader/event_reader.h"
#include "datastore/files/record_file.h"
#include "eventlog/report/swipe_check.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vigil;
using namespace vigil::bench;

int g_days = 31;

struct SqlMonth {
  MonthFolder files{g_days};
  BenchStore store;
  wxString database;
  bool ready = false;

  SqlMonth() {
    if (!OpenBenchDatabase(store, "vb_events", database)) {
      std::fprintf(stderr, "no database: eval \"$(scripts/mariadb env)\" first (%s)\n",
                   static_cast<const char*>(store.m_odbc.m_strLastError.utf8_str()));
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    ready = LoadMonthEventlog(store.m_odbc, g_days);
    std::fprintf(stderr, "stored %d days of events in %.1f s\n", g_days,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ready)
      std::fprintf(stderr, "storing the events failed: %s\n",
                   static_cast<const char*>(store.m_odbc.m_strLastError.utf8_str()));
  }
  ~SqlMonth() { DropBenchDatabase(store, database); }
};

SqlMonth& Month() {
  static SqlMonth month;
  return month;
}

ZOdbcConnection* Conn(benchmark::State& state) {
  SqlMonth& month = Month();
  if (!month.ready) {
    state.SkipWithError("no month in the database");
    return nullptr;
  }
  return &month.store.m_odbc;
}

void Rate(benchmark::State& state, int64_t records) {
  state.counters["records_per_second"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// The rows of days `firstDay` to `lastDay` in one query, fetched a block at a time, each
// row's REC_INDEX read; -1 when the query failed.
int64_t BareFetch(ZOdbcConnection& conn, int firstDay, int lastDay) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  const wxString sql = wxString::Format(
      "SELECT * FROM Eventlog WHERE TM_EVENT >= '2026-03-%02d 00:00:00' AND "
      "TM_EVENT <= '2026-03-%02d 23:59:59' ORDER BY TM_EVENT,REC_INDEX;",
      firstDay, lastDay);
  if (!conn.OpenQuery(sql, &stmt, ZOdbcConnection::kMaxBlockRows)) {
    conn.FreeStatement(&stmt);
    return -1;
  }
  const int16_t index = conn.FindColumn("REC_INDEX");
  int64_t rows = 0;
  do {
    for (int r = 0; r < conn.GetFetchedRowCount(); ++r, ++rows) {
      uint64_t value = 0;
      conn.GetValueByIndex(r, index, &value, sizeof value);
      benchmark::DoNotOptimize(value);
    }
  } while (conn.FetchNext(&stmt));
  conn.FreeStatement(&stmt);
  return rows;
}

void BareFetchOf(benchmark::State& state, int firstDay, int lastDay) {
  ZOdbcConnection* conn = Conn(state);
  if (!conn) return;
  int64_t records = 0;
  for (auto _ : state) {
    const int64_t rows = BareFetch(*conn, firstDay, lastDay);
    if (rows != int64_t(kMonthEventsPerDay) * (lastDay - firstDay + 1)) {
      state.SkipWithError("the fetch did not give every row");
      return;
    }
    records += rows;
  }
  Rate(state, records);
}

// The day of the day benchmarks: the month's last, which the live list reads as today.
void BM_BareFetchDay(benchmark::State& state) { BareFetchOf(state, g_days, g_days); }
BENCHMARK(BM_BareFetchDay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The day through the reader, record by record as its callers read. In index order the
// reader starts where the live list of the day starts, after the rows stored before the
// day (REC_INDEX counts the month's events from 1 in order).
void ReadDay(benchmark::State& state, bool byIndex) {
  ZOdbcConnection* conn = Conn(state);
  if (!conn) return;
  int64_t records = 0;
  for (auto _ : state) {
    EventRecord record{};
    CEventReader reader(1, record, 2026, 3, g_days, 0, 0, 2026, 3, g_days, 23, 59);
    reader.SetIndexOrder(byIndex);
    if (byIndex) reader.SetCursor(uint64_t(g_days - 1) * kMonthEventsPerDay);
    int64_t rows = 0;
    while (reader.ReadNext(*conn) == 1) {
      benchmark::DoNotOptimize(record.LOG_CODE);
      ++rows;
    }
    if (reader.Failed() || rows != kMonthEventsPerDay) {
      state.SkipWithError("the reader did not give every row");
      return;
    }
    records += rows;
  }
  Rate(state, records);
}

void BM_ReaderDayTimeOrder(benchmark::State& state) { ReadDay(state, false); }
BENCHMARK(BM_ReaderDayTimeOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReaderDayIndexOrder(benchmark::State& state) { ReadDay(state, true); }
BENCHMARK(BM_ReaderDayIndexOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_BareFetchMonth(benchmark::State& state) { BareFetchOf(state, 1, g_days); }
BENCHMARK(BM_BareFetchMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The swipe check of the month's last day for users 0 to 14999, from "Eventlog" (`dbMode`
// 1) or the day file.
void SwipeCheckDay(benchmark::State& state, int dbMode) {
  ZOdbcConnection* conn = Conn(state);
  if (!conn) return;
  BenchLookup lookup;
  SwipeCheckSettings settings;
  settings.EventSel = 1;
  settings.CardEnd = kSwipeCheckLastUser;
  settings.YearStr = 2026;
  settings.MonthStr = 3;
  settings.DayStr = g_days;
  const std::vector<wxString> names(500);
  const wxString output = SwipeCheckOutputPath(wxString::FromUTF8(Month().files.folder + "/"), settings);
  // The check opens the user file first; the users come from the lookup.
  const wxString userFile = wxString::FromUTF8(Month().files.folder + "/Default.usr");
  RecordFile users;
  if (!users.Open(userFile, RecordFile::kReadWriteCreate)) {
    state.SkipWithError("the user file cannot be made");
    return;
  }
  for (auto _ : state) {
    wxString error;
    if (!RunSwipeCheck(settings, dbMode, *conn, lookup, names, names, userFile, output, error)) {
      state.SkipWithError(error.utf8_str());
      return;
    }
  }
  Rate(state, int64_t(state.iterations()) * kMonthEventsPerDay);
}

void BM_SwipeCheckSql(benchmark::State& state) { SwipeCheckDay(state, 1); }
BENCHMARK(BM_SwipeCheckSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
void BM_SwipeCheckFiles(benchmark::State& state) { SwipeCheckDay(state, 0); }
BENCHMARK(BM_SwipeCheckFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report of `viewType` over the month, from "Eventlog" (`dbMode` 1) or the day files.
void FillMonth(benchmark::State& state, int dbMode, int viewType, int lastUser,
               void (*setUp)(ReportJob&, EventDocumentState&)) {
  ZOdbcConnection* conn = Conn(state);
  if (!conn) return;
  BenchDecoding decoding;
  decoding.doc.options.CardStart = 0;
  decoding.doc.options.CardEnd = lastUser;
  AttendanceTables tables;
  double longest = 0;
  size_t rows = 0;
  for (auto _ : state) {
    EventRowTable table;
    EventRecord buffer{};
    CEventDecoder decoder(buffer, table, decoding.lookup, decoding.settings, decoding.doc);
    ReportJob job = MonthJob(Month().files, viewType, decoding.doc, tables);
    setUp(job, decoding.doc);
    ReportSources sources = MonthSources(Month().files, decoding.lookup, dbMode, *conn);
    bool failed = false;
    sources.reportError = [&failed](const wxString& message) {
      std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
      failed = true;
    };
    ReportFill fill(sources, job, table, &decoder, buffer);
    longest = std::max(longest, StepToEnd(fill));
    if (failed) {
      state.SkipWithError("the report could not read every event");
      return;
    }
    rows = table.Count();
  }
  Rate(state, int64_t(state.iterations()) * kMonthEventsPerDay * g_days);
  state.counters["longest_batch_ms"] = longest;
  state.counters["rows"] = double(rows);
}

// The anti-passback violations of the month for every user.
void SearchSetUp(ReportJob& job, EventDocumentState&) { job.range.SearchAntiErr = 1; }
void BM_SearchFillSql(benchmark::State& state) {
  FillMonth(state, 1, kViewSearch, kMonthUsers - 1, SearchSetUp);
}
BENCHMARK(BM_SearchFillSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_SearchFillFiles(benchmark::State& state) {
  FillMonth(state, 0, kViewSearch, kMonthUsers - 1, SearchSetUp);
}
BENCHMARK(BM_SearchFillFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The events of the month of the first 1,000 users, each decoded.
void CardOnlySetUp(ReportJob&, EventDocumentState& doc) { doc.options.CardOnly = 1; }
void BM_SeveralDaysFillSql(benchmark::State& state) {
  FillMonth(state, 1, kViewSeveralDays, 999, CardOnlySetUp);
}
BENCHMARK(BM_SeveralDaysFillSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_SeveralDaysFillFiles(benchmark::State& state) {
  FillMonth(state, 0, kViewSeveralDays, 999, CardOnlySetUp);
}
BENCHMARK(BM_SeveralDaysFillFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // --days=N (1 to 31) is ours; the rest is the benchmark library's.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--days=", 7) == 0) {
      g_days = std::atoi(argv[i] + 7);
      if (g_days < 1 || g_days > 31) {
        std::fprintf(stderr, "--days takes 1 to 31\n");
        return 2;
      }
      continue;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
