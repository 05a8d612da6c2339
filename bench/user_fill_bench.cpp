// The user editor's fill of a range: the card number (counting up), the time zone and the
// names of the current user copied into all 50,000 users, every one of whom has a row and
// a card already, in file mode and in SQL mode in the same run. Each round fills from
// another card number, so every round stores 50,000 new cards as an operator's would.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/user_fill_bench
// Without the data-source variables only the file mode is measured. The private server
// runs with MariaDB's defaults (the InnoDB log flushed at every commit, a 128 MiB buffer
// pool, no binary log) but for a max_allowed_packet of 256 MiB; the fill's statements
// stay far below the default 16 MiB. The first round changes every user's name, and so
// the name index, which the later rounds leave alone.
#include "access/user/editor/user_editor_commands.h"
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "user_fill_setup.h"
#include "datastore/files/record_file.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace vigil {
namespace {

using bench::BenchStore;

struct Setup {
  std::string folder;
  BenchStore files;
  BenchStore sql;
  wxString database;
  uint16_t site = 1000;  // the card site of the next round
};
Setup* g_setup = nullptr;

void Fill(benchmark::State& state, BenchStore& store) {
  UserFieldGroups groups;
  groups.cardPin = true;
  groups.timeZone = true;
  groups.names = true;
  for (auto _ : state) {
    UserRecord current;
    FillBlankUserRecord(current);
    current.tag1 = g_setup->site++;
    current.tag0 = 1;
    current.timeZone = 3;
    StoreU16Field(current.name, "Filled");
    int last = kUserFileRecords - 1;
    if (!FillUserRange(store, store.m_odbc, 0, last, kUserFileRecords, current, groups)) {
      state.SkipWithError("the fill did not go through");
      return;
    }
  }
  state.counters["users/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

bool PrepareFiles(Setup& setup) {
  BenchStore& store = setup.files;
  store.m_nMaxUsers = kUserFileRecords;
  if (!store.InitUserFile()) return false;
  for (int address = 0; address < kUserFileRecords; ++address) {
    UserRecord user;
    FillBlankUserRecord(user);
    user.accMode = 0x40;
    SetUserCardNumber(user, uint64_t(address) + 100000);
    StoreU16Field(user.name, wxString::Format("User %d", address));
    if (!store.WriteUserRecord(store.m_odbc, address, user)) return false;
  }
  return true;
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes();
  Setup setup;
  g_setup = &setup;
  setup.folder = bench::MakeBenchFolder("user_fill_bench");
  if (setup.folder.empty()) return 1;
  if (!PrepareFiles(setup)) return 1;
  benchmark::RegisterBenchmark("fill 50,000 users/file", [](benchmark::State& state) { Fill(state, g_setup->files); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  if (bench::PrepareFillUsersSql(setup.sql, setup.database)) {
    benchmark::RegisterBenchmark("fill 50,000 users/sql", [](benchmark::State& state) { Fill(state, g_setup->sql); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  } else {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.sql, setup.database);
  RemoveFile(wxString::FromUTF8(setup.folder + "Default.usr"));
  RemoveFile(wxString::FromUTF8(setup.folder + "profile.conf"));
  ::rmdir(setup.folder.c_str());
  return 0;
}
