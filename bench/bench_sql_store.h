#pragma once
// The record store the benchmarks run on, and a database of its own on the private
// MariaDB server (the data source and login from the environment that
// `scripts/mariadb env` sets) with the current schema, dropped again at the end.
#include "datastore/client_record_store.h"

#include <wx/string.h>

namespace vigil::bench {

// A record store without the operator and mail-account start-up steps.
class BenchStore : public CClientRecordStore {
 protected:
  void InitMailAccount() override {}
  void ReadMailAccount() override {}
  void LoadOperatorAccounts(const wxString&, const wxString&) override {}
};

// Connects `store` to a new database "<prefix>_<pid>", created with the current schema,
// and names it in `database`; false when the environment names no server or a step fails.
bool OpenBenchDatabase(BenchStore& store, const char* prefix, wxString& database);

// Drops the database again (when it was made and the connection still stands).
void DropBenchDatabase(BenchStore& store, const wxString& database);

}  // namespace vigil::bench
