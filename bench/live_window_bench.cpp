// Today's list under a burst, where the operator waits: 20,000 events committed to
// "Eventlog" at once (also above 20,000 rows of the day before, which the list reads
// once below its first row), timed until the real list window (CMsgView with its decoder
// and the program's lookup over a store of 50,000 users and door names in 16 areas)
// holds every row and has drawn the page at the end with its texts; beside it, in the
// same run, the live tail's engine draining the same rows with users held in memory (as
// live_tail_bench measures it). Run by hand under X:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   xvfb-run -a build/bench/live_window_bench
// Reports rows_per_second of each, and for the window the longest time the event loop
// was held by one step (longest_hold_ms) and the time from the commit to the drawing of
// the last page (drawn_ms).
#include "bench_sql_store.h"
#include "bench_toolkit.h"
#include "event_bench_day.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/store_event_lookup.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vigil;
using namespace vigil::bench;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 20000;
constexpr int kUsers = 50000;

class NoWindowLiveActions : public EventLiveActions {
 public:
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString&) override { return kNoSnapshot; }
  void OnEventDecoded(const LiveEvent& event) override { benchmark::DoNotOptimize(event.code); }
  void OnRowFinished(const LiveEvent& event) override { benchmark::DoNotOptimize(event.row); }
};

struct Setup {
  std::string folder;
  BenchStore store;
  wxString database;
  ZOdbcConnection writer;  // the server's side: commits the burst
  CLogin accounts;
  std::unique_ptr<StoreEventLookup> lookup;
  NoWindowLiveActions live;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
  LiveTailDay today;
};
Setup* g_setup = nullptr;

bool Exec(ZOdbcConnection& conn, const wxString& sql) {
  if (conn.ExecuteSql(sql)) return true;
  std::fprintf(stderr, "failed: %s\n", conn.m_strLastError.utf8_str().data());
  return false;
}

// "Eventlog" as the server creates it.
bool CreateEventlog(ZOdbcConnection& conn) {
  return Exec(conn,
              "CREATE TABLE Eventlog ("
              " REC_INDEX BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, TM_EVENT DATETIME NOT NULL,"
              " TM_REC DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP, CTL_TYPE BINARY(1), CTL_NODE BINARY(1),"
              " SUB_NODE BINARY(1), DOORNO BINARY(1), LOG_CODE BINARY(1), LOG_SUBCODE BINARY(1),"
              " LOG_SUBFUNC BINARY(1), LOG_EXTCODE BINARY(1), LOG_LEVEL BINARY(1), LOG_NUMBER BINARY(4),"
              " USER_ADDR INT, TAG_UID BIGINT, TAG_PAY INT, TAG_BALANCE INT, LOG_LEN BINARY(1),"
              " LOG_BUFFER VARBINARY(32), LOG_TYPE BINARY(1), LOG_IMAGE BINARY(1), LOG_FLAG BINARY(2),"
              " AREA_CODE SMALLINT, KEY TM_EVENT_IDX (TM_EVENT));");
}

// The burst: access events (code 11) of users spread over the table, at doors of every
// area in turn, committed in one transaction.
bool CommitBurst(ZOdbcConnection& conn, const LiveTailDay& day) {
  if (!conn.BeginTransaction()) return false;
  constexpr int kPerStatement = 1000;
  for (int first = 0; first < kBurst; first += kPerStatement) {
    wxString sql = "INSERT INTO Eventlog (TM_EVENT, CTL_TYPE, CTL_NODE, LOG_CODE, LOG_LEN, LOG_TYPE, LOG_IMAGE, "
                   "AREA_CODE, USER_ADDR, LOG_BUFFER) VALUES ";
    for (int i = first; i < first + kPerStatement; ++i) {
      const int user = int((uint64_t(i) * 7919u) % kUsers);
      const int second = 8 * 3600 + i % 36000;
      uint8_t buffer[24] = {};
      buffer[0] = 1;  // reader
      buffer[1] = uint8_t(user >> 8);
      buffer[2] = uint8_t(user);
      buffer[9] = uint8_t(i % 8);  // door
      buffer[11] = 0x12;           // card
      buffer[12] = 0x34;
      wxString hex;
      for (uint8_t b : buffer) hex += wxString::Format("%02X", unsigned(b));
      sql << (i > first ? "," : "")
          << wxString::Format("('%04d-%02d-%02d %02d:%02d:%02d', X'01', X'%02X', X'0B', X'18', X'01', X'FF', %d, %d, "
                              "X'%s')",
                              day.year, day.month, day.day, second / 3600, second / 60 % 60, second % 60,
                              1 + i % 4, i % 16, user, hex);
    }
    if (!Exec(conn, sql + ";")) {
      conn.Rollback();
      return false;
    }
  }
  return conn.Commit() == 1;
}

// Rows of the day before `day`, `count` of them in one statement: what a list of a new
// day finds below its first row, which it asks for once in case the day's first row
// was committed late.
bool StoreDayBefore(ZOdbcConnection& conn, const LiveTailDay& day, int count) {
  const wxDateTime before = wxDateTime(wxDateTime::wxDateTime_t(day.day), wxDateTime::Month(day.month - 1), day.year) -
                            wxDateSpan::Day();
  return Exec(conn, wxString::Format("INSERT INTO Eventlog (TM_EVENT, CTL_TYPE, CTL_NODE, LOG_CODE, LOG_LEN, LOG_TYPE, "
                                     "LOG_IMAGE, AREA_CODE, USER_ADDR, LOG_BUFFER) SELECT '%s 12:00:00', X'01', X'01', "
                                     "X'0B', X'18', X'01', X'FF', seq %% 16, seq %% %d, X'01' FROM seq_1_to_%d;",
                                     before.Format("%Y-%m-%d"), kUsers, count));
}

// Runs the event loop one round: the longest round is the longest hold of the window.
Clock::duration Round() {
  const Clock::time_point start = Clock::now();
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
  wxTheApp->ProcessPendingEvents();
  return Clock::now() - start;
}

// `dayBefore` rows of the day before lie below the burst.
void BM_WindowBurst(benchmark::State& state, int dayBefore) {
  Setup& s = *g_setup;
  int64_t rows = 0;
  Clock::duration longest{};
  Clock::duration drawn{};
  for (auto _ : state) {
    state.PauseTiming();
    if (!Exec(s.writer, "DELETE FROM Eventlog;")) return state.SkipWithError("cannot empty Eventlog");
    if (dayBefore > 0 && !StoreDayBefore(s.writer, s.today, dayBefore))
      return state.SkipWithError("the day before was not stored");
    const std::string path = s.folder + "/events/" + wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
    std::ofstream(path).close();
    wxDocument* doc = s.eventLog->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
    if (!view) return state.SkipWithError("today's list did not open");
    while (!view->m_bFilled) Round();
    for (int i = 0; i < 20; ++i) Round();
    if (!CommitBurst(s.writer, s.today)) return state.SkipWithError("the burst was not committed");
    state.ResumeTiming();
    const Clock::time_point committed = Clock::now();
    const Clock::time_point deadline = committed + std::chrono::minutes(5);
    // Until the whole burst is in the list and the list has drawn cells in or after the
    // round that brought its last row: the page at the end, with its texts.
    const EventListCtrl& list = *view->List();
    uint64_t drawnFrom = UINT64_MAX;
    while (Clock::now() < deadline) {
      const uint64_t formatted = list.FormattedCells();
      longest = std::max(longest, Round());
      if (view->Rows().Count() < size_t(kBurst)) continue;
      drawnFrom = std::min(drawnFrom, formatted);
      if (list.FormattedCells() > drawnFrom) break;
    }
    drawn = std::max(drawn, Clock::now() - committed);
    state.PauseTiming();
    rows += int64_t(view->Rows().Count());
    if (view->Rows().Count() != size_t(kBurst) || drawnFrom == UINT64_MAX || list.FormattedCells() <= drawnFrom)
      state.SkipWithError("the list did not show the whole burst");
    s.manager->CloseDocuments(true);
    for (int i = 0; i < 20; ++i) Round();
    state.ResumeTiming();
  }
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["longest_hold_ms"] = std::chrono::duration<double, std::milli>(longest).count();
  state.counters["drawn_ms"] = std::chrono::duration<double, std::milli>(drawn).count();
}

void BM_EngineBurst(benchmark::State& state) {
  Setup& s = *g_setup;
  BenchDecoding decoding;
  NoWindowLiveActions live;
  int64_t rows = 0;
  for (auto _ : state) {
    EventRecord buffer{};
    EventRowTable table;
    CEventDecoder decoder(buffer, table, decoding.lookup, decoding.settings, decoding.doc, &live);
    LiveTail tail(1, buffer, s.today, 0, &decoding.lookup);
    LiveTailBudget budget;
    budget.work = std::chrono::milliseconds(50);
    size_t shown = 0;
    for (size_t step; (step = tail.Drain(s.store.m_odbc, [&decoder](uint64_t recIndex) {
                         decoder.DecodeEvent(recIndex, recIndex, true);
                       }, budget).decoded) != 0;)
      shown += step;
    rows += int64_t(shown);
    if (shown != size_t(kBurst)) state.SkipWithError("the burst was not drained to its end");
  }
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

bool Prepare(Setup& s) {
  if (!OpenBenchDatabase(s.store, "vigil_livewin", s.database)) return false;
  ZOdbcConnection& conn = s.store.m_odbc;
  s.store.m_bDbMode = 1;
  s.store.m_bHugeDoorGroupMode = 1;
  s.store.m_nMaxUsers = kUsers;
  if (!CreateEventlog(conn)) return false;
  // The users, in batches as the range fill writes them.
  for (int first = 0; first < kUsers; first += 2000) {
    std::vector<std::pair<int, UserRecord>> users;
    for (int address = first; address < std::min(kUsers, first + 2000); ++address) {
      UserRecord rec{};
      StoreU16Field(rec.name, wxString::Format("User %05d", address));
      StoreU16Field(rec.employId, wxString::Format("E%05d", address));
      users.emplace_back(address, rec);
    }
    std::vector<UserNotStored> refused;
    if (!s.store.WriteUserRecordsSql(conn, users, refused) || !refused.empty()) return false;
  }
  for (int area = 0; area < 16; ++area)
    for (int door = 0; door < 8; ++door)
      s.store.SetDoorName(uint8_t(area), uint8_t(door), wxString::Format("Area %d door %d", area, door));
  s.writer.CopySettingsFrom(conn);
  if (!s.writer.Connect(std::getenv("VIGIL_TEST_DB_USER"), std::getenv("VIGIL_TEST_DB_PASSWORD"))) return false;

  s.lookup = std::make_unique<StoreEventLookup>(s.store, conn, nullptr, s.accounts);
  EventViewContext context;
  context.store = &s.store;
  context.lookup = s.lookup.get();
  context.live = &s.live;
  context.parentFrame = [&s] { return static_cast<wxMDIParentFrame*>(s.parent); };
  SetEventViewContext(std::move(context));
  s.manager = std::make_unique<wxDocManager>();
  s.eventLog = CreateEventLogTemplate(*s.manager);
  s.parent = new wxDocMDIParentFrame(s.manager.get(), nullptr, wxID_ANY, "Today's list", wxPoint(0, 0),
                                     wxSize(1200, 700));
  s.parent->Show();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetMessageSink([](const MessageRequest& m) {
    std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    return FirstButtonAnswer(m.style);
  });
  if (!vigil::bench::StartBenchToolkit(argc, argv)) return 1;
  wxEventLoopBase* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);

  char pattern[] = "/tmp/live_window_bench.XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  Setup setup;
  g_setup = &setup;
  setup.folder = pattern;
  std::filesystem::create_directories(setup.folder + "/events");
  OpenAppProfile(wxString::FromUTF8(setup.folder + "/profile.conf"));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(setup.folder + "/events/"));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(setup.folder + "/"));
  const wxDateTime now = wxDateTime::Now();
  setup.today = {now.GetYear(), now.GetMonth() + 1, now.GetDay()};
  if (!Prepare(setup)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...) or the set-up failed: nothing measured\n");
    DropBenchDatabase(setup.store, setup.database);
    return 1;
  }
  benchmark::RegisterBenchmark("live list/burst of 20,000/through the window", BM_WindowBurst, 0)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  // The engine reads the rows the window's run left in the table.
  benchmark::RegisterBenchmark("live list/burst of 20,000/engine", BM_EngineBurst)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::RegisterBenchmark("live list/burst of 20,000 above 20,000 rows of the day before/through the window",
                               BM_WindowBurst, 20000)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  setup.manager->CloseDocuments(true);
  setup.parent->Destroy();
  for (int i = 0; i < 20; ++i) Round();
  SetEventViewContext(EventViewContext());
  setup.writer.Close();
  DropBenchDatabase(setup.store, setup.database);
  std::filesystem::remove_all(setup.folder);
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return 0;
}
