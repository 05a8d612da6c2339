// Reading 100,000 user rows through the block fetch (1,000 rows per driver call) against
// reading them one row per fetch, on the same connection, in one run.
//
// Run by hand against the private MariaDB server:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"; ./build/bench/sql_fetch_bench
// The program creates a scratch database "vb_<pid>" with the client's tables, fills
// Tbl_users_profile and drops the database at the end.
//
// Counters: rows/s (items_per_second), query_rss_MiB (how far the process's resident
// memory rose above its level before the query, while the query was read) and
// block_buffer_KiB (the bound row buffer of one block).
#include "datastore/schema/db_dialect.h"
#include "datastore/odbc/odbc_connection.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using vigil::ZOdbcConnection;

constexpr int kRows = 100000;

wxString Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    std::fprintf(stderr, "%s is not set: eval \"$(scripts/mariadb env)\" first\n", name);
    std::exit(2);
  }
  return wxString::FromUTF8(value);
}

bool Open(ZOdbcConnection& conn, const wxString& database) {
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  return conn.SetDsnName(Env("VIGIL_TEST_DSN")) && conn.SetDatabaseName(database) &&
         conn.Connect(Env("VIGIL_TEST_DB_USER"), Env("VIGIL_TEST_DB_PASSWORD"));
}

uint64_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE));
}

// The scratch database with its filled user table, shared by both benchmarks.
struct UserTable {
  wxString name = wxString::Format("vb_%d", int(getpid()));
  ZOdbcConnection conn;

  UserTable() {
    ZOdbcConnection admin;
    if (!Open(admin, Env("VIGIL_TEST_DB_NAME")) ||
        !admin.ExecuteSql("CREATE DATABASE `" + name + "`;") || !Open(conn, name)) {
      std::fprintf(stderr, "cannot prepare the database: %s\n",
                   static_cast<const char*>(admin.m_strLastError.utf8_str()));
      std::exit(1);
    }
    vigil::CVigilClientDB_MariaDB dialect;
    dialect.CheckAndUpgradeSchema(conn);
    conn.ExecuteSql("SET SESSION max_recursive_iterations = 200000;");
    conn.ExecuteSql(wxString::Format(
        "INSERT INTO Tbl_users_profile (ALIAS, NAME_FIRST, NAME_LAST, ADDR_of_CTL, TAG1_IDX, "
        "EMPLOY_ID, CITIZEN_ID, CAR_PLATE, PIN_CODE, BIRTHDAY, TEL_1, EMAIL, POST_ADDRESS) WITH "
        "RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %d) SELECT "
        "CONCAT('alias', i), CONCAT('first', i), CONCAT('last', i), i, i, CONCAT('E', i), "
        "CONCAT('C', i), 'ABC-1234', i * 7, '1990-01-01', '0912345678', "
        "CONCAT('user', i, '@example.com'), 'Road 1, Taipei' FROM n;",
        kRows - 1));
  }
  ~UserTable() { conn.ExecuteSql("DROP DATABASE `" + name + "`;"); }
};

UserTable& Table() {
  static UserTable table;
  return table;
}

void ReadAll(benchmark::State& state, uint16_t blockRows) {
  ZOdbcConnection& conn = Table().conn;
  int64_t rows = 0;
  uint64_t rise = 0;
  for (auto _ : state) {
    const uint64_t before = ResidentBytes();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!conn.OpenQuery("SELECT * FROM Tbl_users_profile;", &stmt, blockRows)) {
      state.SkipWithError("query failed");
      break;
    }
    const int16_t addr = conn.FindColumn("ADDR_of_CTL");
    const int16_t first = conn.FindColumn("NAME_FIRST");
    const int16_t pin = conn.FindColumn("PIN_CODE");
    int64_t seen = 0;
    do {
      for (int r = 0; r < conn.GetFetchedRowCount(); ++r, ++seen) {
        int32_t address = 0;
        uint32_t code = 0;
        char16_t name[32];
        conn.GetValueByIndex(r, addr, &address, sizeof address);
        conn.GetValueByIndex(r, first, name, sizeof name);
        conn.GetValueByIndex(r, pin, &code, sizeof code);
        benchmark::DoNotOptimize(address + code + name[0]);
      }
      const uint64_t now = ResidentBytes();
      if (now > before && now - before > rise) rise = now - before;
    } while (conn.FetchNext(&stmt));
    state.counters["block_buffer_KiB"] =
        double(conn.GetRowSize()) * blockRows / 1024.0;
    conn.FreeStatement(&stmt);
    if (seen != kRows) {
      state.SkipWithError("wrong row count");
      break;
    }
    rows += seen;
  }
  state.SetItemsProcessed(rows);
  state.counters["query_rss_MiB"] = double(rise) / (1024.0 * 1024.0);
}

void BM_BlockFetch(benchmark::State& state) { ReadAll(state, ZOdbcConnection::kMaxBlockRows); }
void BM_RowByRowFetch(benchmark::State& state) { ReadAll(state, 1); }

BENCHMARK(BM_BlockFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RowByRowFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
