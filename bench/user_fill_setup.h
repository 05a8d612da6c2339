#pragma once
// The users the range-fill benchmarks fill: 50,000 users in a database of their own on
// the private MariaDB server, every one with a row ("User <address>") and a card.
#include "bench_sql_store.h"

#include <wx/string.h>

namespace vigil::bench {

// Opens `store` on a new database named in `database` and puts the 50,000 users in it;
// the store is then in SQL mode with the capacity of the user file. False when the
// environment names no server or a step fails.
bool PrepareFillUsersSql(BenchStore& store, wxString& database);

}  // namespace vigil::bench
