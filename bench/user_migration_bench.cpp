// The first start in SQL mode copies the user file into the empty user table: a file of
// 5,000 users, every one named and with access, copied by the store's initialiser (a
// block of users at a time, one transaction a block), beside the copy of one user at a
// time the same run makes of the same file (for every address a query for its row, then
// the user's own write). The ratio: the initialiser's copy against the copy of one user
// at a time. Each round starts from empty tables.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/user_migration_bench
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using bench::BenchStore;

constexpr int kUsers = 5000;

struct Setup {
  std::string folder;
  BenchStore store;
  wxString database;
  std::string fileBytes;
};
Setup* g_setup = nullptr;

wxString UserFile() { return wxString::FromUTF8(g_setup->folder + "Default.usr"); }

bool EmptyTablesAndWriteFile() {
  ZOdbcConnection& conn = g_setup->store.m_odbc;
  RecordFile file;
  RemoveFile(UserFile() + "_prev");
  return conn.ExecuteSql("DELETE FROM Tbl_users_profile;") && conn.ExecuteSql("DELETE FROM Tbl_Tags_UID;") &&
         file.Open(UserFile(), RecordFile::kCreateTruncate) &&
         file.WriteAt(0, g_setup->fileBytes.data(), g_setup->fileBytes.size()) && file.Close();
}

void ByInitialiser(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!EmptyTablesAndWriteFile()) return state.SkipWithError("the tables or the file could not be prepared");
    state.ResumeTiming();
    if (!g_setup->store.InitUserFile()) return state.SkipWithError("the copy did not go through");
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kUsers, benchmark::Counter::kIsRate);
}

void OneUserAtATime(benchmark::State& state) {
  BenchStore& store = g_setup->store;
  for (auto _ : state) {
    state.PauseTiming();
    if (!EmptyTablesAndWriteFile()) return state.SkipWithError("the tables or the file could not be prepared");
    state.ResumeTiming();
    RecordFile file;
    if (!file.Open(UserFile(), RecordFile::kRead)) return state.SkipWithError("the file could not be opened");
    QueryStatement query(store.m_odbc);
    for (int address = 0; address < kUsers; ++address) {
      UserRecord rec;
      if (!file.ReadAt(uint64_t(address) * kUserRecordSize, &rec, sizeof rec) ||
          !query.Open(wxString::Format("SELECT ACC_MODE FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;", address),
                      1000))
        return state.SkipWithError("a read failed");
      const bool hasRow = query.Rows() > 0;
      query.Free();
      if (hasRow || rec.name[0] == 0 || (rec.accMode >> 6) == 0) continue;
      ApplyPinRule(rec);
      if (!store.WriteUserRecord(store.m_odbc, address, rec)) return state.SkipWithError("a write failed");
    }
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kUsers, benchmark::Counter::kIsRate);
}

void MakeFileBytes(Setup& setup) {
  setup.fileBytes.assign(size_t(kUsers) * kUserRecordSize, '\0');
  for (int address = 0; address < kUsers; ++address) {
    UserRecord user;
    FillBlankUserRecord(user);
    user.accMode = 0x40;
    SetUserCardNumber(user, uint64_t(address) + 100000);
    StoreU16Field(user.name, wxString::Format("User %d", address));
    std::memcpy(setup.fileBytes.data() + size_t(address) * kUserRecordSize, &user, sizeof user);
  }
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes();
  Setup setup;
  g_setup = &setup;
  setup.folder = bench::MakeBenchFolder("user_migration_bench");
  if (setup.folder.empty()) return 1;
  if (!bench::OpenBenchDatabase(setup.store, "vigil_bench_migrate", setup.database)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): nothing measured\n");
    return 1;
  }
  setup.store.m_bDbMode = 1;
  setup.store.m_nMaxUsers = kUsers;
  MakeFileBytes(setup);
  benchmark::RegisterBenchmark("copy of 5,000 users/initialiser", ByInitialiser)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("copy of 5,000 users/one user at a time", OneUserAtATime)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.store, setup.database);
  RemoveFile(UserFile());
  RemoveFile(UserFile() + "_prev");
  RemoveFile(wxString::FromUTF8(setup.folder + "profile.conf"));
  ::rmdir(setup.folder.c_str());
  return 0;
}
