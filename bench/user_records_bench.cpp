// Reading all 50,000 user records through ReadUserRecord and through the range reader,
// in file mode and in SQL mode, each beside a reference read of the same data in the
// same run: the same records read one at a time from a file kept open, the whole user
// file in one read, and the whole user table in one block-fetched query. The ratios:
// ReadUserRecord/file against the reads from the kept-open file, ReadUserRecord/sql
// against ReadUserRecord/file, and UserRecordReader/sql against the block-fetched table.
// Then the own door-group sets of the 25,000 users of odd address: read one user at a
// time through GetUserDoorGroupSet against UserDoorSets by range, whole and of one area,
// in both modes.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/user_records_bench
// Without the data-source variables only the file mode is measured.
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "datastore/user_door_sets.h"
#include "datastore/user_record_reader.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vigil {
namespace {

using bench::BenchStore;

// The benchmark only reads users: the store runs no start-up, so only the steps the
// base leaves to the application are given here, empty.
struct Setup {
  std::string folder;
  BenchStore files;
  BenchStore sql;
  wxString database;
  bool haveSql = false;
};
Setup* g_setup = nullptr;

void BM_ReadUserRecord_File(benchmark::State& state) {
  UserRecord rec;
  for (auto _ : state) {
    for (int address = 0; address < kUserFileRecords; ++address) {
      benchmark::DoNotOptimize(g_setup->files.ReadUserRecord(g_setup->files.m_odbc, address, rec));
      benchmark::DoNotOptimize(rec);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUserFileRecords);
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

// Reference of ReadUserRecord/file: the same 50,000 records read one by one from a
// file kept open, one positioned read each.
void BM_KeptOpenUserFileReads(benchmark::State& state) {
  RecordFile file;
  if (!file.Open(AppProfile().GetProfileString("Files", "UserCards"), RecordFile::kRead)) {
    state.SkipWithError("the user file cannot be opened");
    return;
  }
  UserRecord rec;
  for (auto _ : state) {
    for (int address = 0; address < kUserFileRecords; ++address) {
      file.ReadAt(uint64_t(address) * sizeof rec, &rec, sizeof rec);
      benchmark::DoNotOptimize(rec);
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

void BM_RawUserFileRead(benchmark::State& state) {
  std::vector<UserRecord> all(kUserFileRecords);
  for (auto _ : state) {
    RecordFile file;
    file.Open(AppProfile().GetProfileString("Files", "UserCards"), RecordFile::kRead);
    file.ReadAt(0, all.data(), all.size() * sizeof(UserRecord));
    benchmark::DoNotOptimize(all.data());
  }
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

void BM_ReadUserRecord_Sql(benchmark::State& state) {
  UserRecord rec;
  for (auto _ : state) {
    for (int address = 0; address < kUserFileRecords; ++address) {
      benchmark::DoNotOptimize(g_setup->sql.ReadUserRecord(g_setup->sql.m_odbc, address, rec));
      benchmark::DoNotOptimize(rec);
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

// The whole range through the range reader of the store `store`.
void ReadAllThroughReader(benchmark::State& state, BenchStore& store) {
  for (auto _ : state) {
    UserRecordReader reader(store, store.m_odbc, 0, kUserFileRecords - 1);
    int address = 0;
    UserRecord rec;
    int64_t count = 0;
    while (reader.Next(address, rec)) {
      benchmark::DoNotOptimize(rec);
      ++count;
    }
    if (reader.Failed() || count != kUserFileRecords) {
      state.SkipWithError(reader.Failed() ? reader.ErrorText().utf8_str().data() : "short walk");
      return;
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

void BM_UserRecordReader_File(benchmark::State& state) { ReadAllThroughReader(state, g_setup->files); }
void BM_UserRecordReader_Sql(benchmark::State& state) { ReadAllThroughReader(state, g_setup->sql); }

void BM_RawUserTableFetch(benchmark::State& state) {
  for (auto _ : state) {
    QueryStatement query(g_setup->sql.m_odbc);
    int64_t rows = 0;
    if (query.Open("SELECT * FROM Tbl_users_profile;", 1000)) {
      do rows += query.Rows();
      while (query.FetchNext());
    }
    benchmark::DoNotOptimize(rows);
  }
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * kUserFileRecords, benchmark::Counter::kIsRate);
}

constexpr int kSetUsers = kUserFileRecords / 2;  // the users of odd address

// Reads the own set of every user of odd address, one user at a time.
void ReadSetsOneByOne(benchmark::State& state, BenchStore& store) {
  for (auto _ : state) {
    for (int address = 1; address < kUserFileRecords; address += 2) {
      // Another user between two reads of the same one: every call reads.
      benchmark::DoNotOptimize(store.GetUserDoorGroupSet(store.m_odbc, address)->zone[0]);
    }
  }
  state.counters["sets/s"] = benchmark::Counter(double(state.iterations()) * kSetUsers, benchmark::Counter::kIsRate);
}

// Reads them by range, 1,000 users a read, whole or of area 0 alone.
void ReadSetsByRange(benchmark::State& state, BenchStore& store, int area) {
  for (auto _ : state) {
    UserDoorSets sets;
    for (int first = 0; first < kUserFileRecords; first += 1000) {
      if (!sets.Read(store, store.m_odbc, first, first + 999, area)) {
        state.SkipWithError(sets.ErrorText().utf8_str().data());
        return;
      }
      benchmark::DoNotOptimize(sets.Of(first + 1).zone[0]);
    }
  }
  state.counters["sets/s"] = benchmark::Counter(double(state.iterations()) * kSetUsers, benchmark::Counter::kIsRate);
}

// Every odd user's set: every door of area 0, zone 5 at each.
bool PrepareFileSets(BenchStore& store) {
  if (!store.InitDoorMap(store.m_odbc)) return false;
  for (int address = 1; address < kUserFileRecords; address += 2) {
    UserDoorGroupSet* set = store.GetUserDoorGroupSet(store.m_odbc, address);
    std::memset(set->doorBits, 0xFF, 32);
    std::memset(set->zone, 5, 256);
    if (store.SaveUserDoorGroupSet(store.m_odbc) != 1) return false;
  }
  return true;
}

bool PrepareSql(Setup& setup) {
  if (!bench::OpenBenchDatabase(setup.sql, "vigil_bench", setup.database)) return false;
  ZOdbcConnection& conn = setup.sql.m_odbc;
  // 50,000 users with names and a card each, filled by the server in two statements.
  if (!conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(
          "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ALIAS, EMPLOY_ID, ACC_MODE, "
          "TAG1_IDX, EMAIL, POST_ADDRESS) SELECT seq, CONCAT('User ', seq), CONCAT('U', seq), "
          "CONCAT('E', seq), 1, (SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000), "
          "CONCAT('user', seq, '@example.com'), 'No. 1, Some Road, Some City' FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(
          "INSERT INTO Tbl_DoorGroupSet (userAddr, wFlag, wDat, holiday, DoorBits, Zone) "
          "SELECT seq, 0, 0, 0, CONCAT(REPEAT(UNHEX('FF'), 32), REPEAT(UNHEX('00'), 480)), "
          "CONCAT(REPEAT(UNHEX('05'), 256), REPEAT(UNHEX('00'), 3840)) FROM seq_1_to_49999_step_2;"))
    return false;
  setup.sql.m_bDbMode = 1;
  setup.sql.m_nMaxUsers = kUserFileRecords;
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
  setup.folder = bench::MakeBenchFolder("user_records_bench");
  if (setup.folder.empty()) return 1;
  setup.files.m_nMaxUsers = kUserFileRecords;
  if (!setup.files.InitUserFile() || !PrepareFileSets(setup.files)) return 1;

  benchmark::RegisterBenchmark("ReadUserRecord/file", BM_ReadUserRecord_File)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("reference/one read a record, file kept open", BM_KeptOpenUserFileReads)
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("reference/whole user file in one read", BM_RawUserFileRead)
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("UserRecordReader/file", BM_UserRecordReader_File)
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("door sets/file/one user a read",
                               [](benchmark::State& state) { ReadSetsOneByOne(state, g_setup->files); })
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("door sets/file/by range", [](benchmark::State& state) {
    ReadSetsByRange(state, g_setup->files, UserDoorSets::kAllAreas);
  })->Unit(benchmark::kMillisecond)->UseRealTime();
  setup.haveSql = PrepareSql(setup);
  if (setup.haveSql) {
    benchmark::RegisterBenchmark("ReadUserRecord/sql", BM_ReadUserRecord_Sql)
        ->Unit(benchmark::kMillisecond)->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("reference/whole user table, block fetch", BM_RawUserTableFetch)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("UserRecordReader/sql", BM_UserRecordReader_Sql)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("door sets/sql/one user a read",
                                 [](benchmark::State& state) { ReadSetsOneByOne(state, g_setup->sql); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("door sets/sql/by range", [](benchmark::State& state) {
      ReadSetsByRange(state, g_setup->sql, UserDoorSets::kAllAreas);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("door sets/sql/by range, one area", [](benchmark::State& state) {
      ReadSetsByRange(state, g_setup->sql, 0);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
  } else {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.sql, setup.database);
  RemoveFile(wxString::FromUTF8(setup.folder + "Default.usr"));
  RemoveFile(wxString::FromUTF8(setup.folder + "Default.usrDoorMap"));
  RemoveFile(wxString::FromUTF8(setup.folder + "profile.conf"));
  ::rmdir(setup.folder.c_str());
  return 0;
}
