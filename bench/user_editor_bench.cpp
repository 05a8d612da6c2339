// The user editor over 50,000 users, in file mode and in SQL mode: one navigation step
// (the current user read and shown, and the list of ten around it read), the same step
// with the count of active users that the window shows at each move, the duplicate
// report over every user (ten pairs share an employee number), and the list of every
// user as a search that finds them all fills it, beside the same list read a user at a
// time.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/user_editor_bench
// Without the data-source variables only the file mode is measured.
#include "access/user/editor/duplicate_report.h"
#include "access/user/editor/user_editor.h"
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace vigil {
namespace {

using bench::BenchStore;

constexpr int kDuplicatePairs = 10;
constexpr int kEmployeeModulus = kUserFileRecords - kDuplicatePairs;

struct Setup {
  std::string folder;
  BenchStore files;
  BenchStore sql;
  wxString database;
};
Setup* g_setup = nullptr;

// The editor over `store`, opened.
struct OpenedEditor {
  explicit OpenedEditor(BenchStore& store) : editor(ContextOf(store)) { editor.Open(); }
  static UserEditorContext ContextOf(BenchStore& store) {
    UserEditorContext context;
    context.store = &store;
    context.conn = &store.m_odbc;
    return context;
  }
  UserEditor editor;
};

void NavigationStep(benchmark::State& state, BenchStore& store, bool withCount) {
  OpenedEditor opened(store);
  UserEditor& editor = opened.editor;
  int address = 0;
  for (auto _ : state) {
    address = (address + 7919) % kUserFileRecords;
    if (withCount && editor.ActiveUserCount() != kUserFileRecords) {
      state.SkipWithError("unexpected count of active users");
      return;
    }
    editor.SelectAddress(address);
    benchmark::DoNotOptimize(editor.ShowCurrentUser());
    benchmark::DoNotOptimize(editor.UserListAround());
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DuplicateReport(benchmark::State& state, BenchStore& store) {
  std::vector<ListedUser> listed;
  bool written = false;
  for (auto _ : state) {
    const int count =
        ReportDuplicateUsers(store, store.m_odbc, kUserFileRecords, DuplicateReportPath(), false, listed, written);
    if (count != 2 * kDuplicatePairs || !written) {
      state.SkipWithError("unexpected number of listed users");
      return;
    }
  }
}

// The list of every user, as a search that matches them all fills it: the users read a
// run at a time (UserEditor::UserListOf), or each read alone.
void ListEveryUser(benchmark::State& state, BenchStore& store, bool eachAlone) {
  OpenedEditor opened(store);
  UserEditor& editor = opened.editor;
  std::vector<int> every(kUserFileRecords);
  std::iota(every.begin(), every.end(), 0);
  for (auto _ : state) {
    std::vector<UserListRow> rows;
    if (eachAlone) {
      for (const int address : every) {
        UserRecord user;
        if (store.ReadUserRecord(store.m_odbc, address, user))
          rows.push_back(MakeUserListRow(address, user, editor.DepartmentList(), false));
      }
    } else {
      rows = editor.UserListOf(every);
    }
    if (rows.size() != every.size()) {
      state.SkipWithError("not every user listed");
      return;
    }
  }
  state.counters["users/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

bool PrepareFiles(Setup& setup) {
  BenchStore& store = setup.files;
  store.m_nMaxUsers = kUserFileRecords;
  if (!store.InitUserFile() || !store.InitDepartments() || !store.InitDutyNames()) return false;
  for (int address = 0; address < kUserFileRecords; ++address) {
    UserRecord user;
    FillBlankUserRecord(user);
    user.accMode = 0x40;
    SetUserCardNumber(user, uint64_t(address) + 100000);
    StoreU16Field(user.name, wxString::Format("User %d", address));
    StoreU16Field(user.employId, wxString::Format("E%d", address % kEmployeeModulus));
    if (!store.WriteUserRecord(store.m_odbc, address, user)) return false;
  }
  return true;
}

bool PrepareSql(Setup& setup) {
  if (!bench::OpenBenchDatabase(setup.sql, "vigil_bench_editor", setup.database)) return false;
  ZOdbcConnection& conn = setup.sql.m_odbc;
  if (!conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(wxString::Format(
          "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, EMPLOY_ID, ACC_MODE, TAG1_IDX) "
          "SELECT seq, CONCAT('User ', seq), CONCAT('E', seq %% %d), 1, "
          "(SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000) FROM seq_0_to_49999;",
          kEmployeeModulus)))
    return false;
  setup.sql.m_bDbMode = 1;
  setup.sql.m_nMaxUsers = kUserFileRecords;
  // The name tables stay empty: their initialisers would move the file store's lists aside.
  return true;
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes(true);
  Setup setup;
  g_setup = &setup;
  setup.folder = bench::MakeBenchFolder("user_editor_bench");
  if (setup.folder.empty()) return 1;
  if (!PrepareFiles(setup)) return 1;

  benchmark::RegisterBenchmark("navigation step/file",
                               [](benchmark::State& s) { NavigationStep(s, g_setup->files, false); })
      ->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::RegisterBenchmark("navigation step with count/file",
                               [](benchmark::State& s) { NavigationStep(s, g_setup->files, true); })
      ->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::RegisterBenchmark("duplicate report/file", [](benchmark::State& s) { DuplicateReport(s, g_setup->files); })
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("list of every user/file", [](benchmark::State& s) { ListEveryUser(s, g_setup->files, false); })
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("list of every user, each read alone/file",
                               [](benchmark::State& s) { ListEveryUser(s, g_setup->files, true); })
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  if (PrepareSql(setup)) {
    benchmark::RegisterBenchmark("navigation step/sql",
                                 [](benchmark::State& s) { NavigationStep(s, g_setup->sql, false); })
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("navigation step with count/sql",
                                 [](benchmark::State& s) { NavigationStep(s, g_setup->sql, true); })
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("duplicate report/sql", [](benchmark::State& s) { DuplicateReport(s, g_setup->sql); })
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("list of every user/sql", [](benchmark::State& s) { ListEveryUser(s, g_setup->sql, false); })
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("list of every user, each read alone/sql",
                                 [](benchmark::State& s) { ListEveryUser(s, g_setup->sql, true); })
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  } else {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.sql, setup.database);
  std::filesystem::remove_all(setup.folder);
  return 0;
}
