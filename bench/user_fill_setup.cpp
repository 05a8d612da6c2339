/*
 * Generates the users inside the server with two set-based inserts, and only then switches the
 * store to SQL mode.
 */
#include "user_fill_setup.h"

#include "datastore/files/record_file.h"

namespace vigil::bench {

bool PrepareFillUsersSql(BenchStore& store, wxString& database) {
  if (!OpenBenchDatabase(store, "vigil_bench_fill", database)) return false;
  ZOdbcConnection& conn = store.m_odbc;
  // Cards go in first because each user row looks up its card's fid: seq 7 needs TAG64 100007, or
  // its TAG1_IDX would be NULL.
  if (!conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(
          "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ACC_MODE, TAG1_IDX) "
          "SELECT seq, CONCAT('User ', seq), 1, (SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000) "
          "FROM seq_0_to_49999;"))
    return false;
  // Reached only after both inserts succeed; a failed one returns before mode and capacity are set
  // here.
  store.m_bDbMode = 1;
  store.m_nMaxUsers = kUserFileRecords;
  return true;
}

}  // namespace vigil::bench
