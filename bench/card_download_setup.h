#pragma once
// What the card download benchmarks share: the stand-in server with one family 22
// controller (node 1 of area 0, "Bench") holding 50,000 users, a link to it, and the same
// 50,000 users in a user file and (when the environment names a data source) in a
// database of the private MariaDB server.
#include <memory>
#include <string>

#include <wx/string.h>

#include "bench_sim.h"
#include "bench_sql_store.h"
#include "link/area_node_table.h"
#include "link/json_client.h"

namespace vigil::bench {

constexpr uint8_t kDownloadNode = 1;
constexpr uint8_t kDownloadFamily = 22;
constexpr uint32_t kDownloadUsers = 50000;

struct CardDownloadSetup {
  std::string folder;
  BenchSim sim;
  ServerLinkState state;
  std::unique_ptr<CJsonClient> link;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  BenchStore files, sql;
  bool haveSql = false;
  wxString database;

  // Makes the folder `name`, starts `simProgram` and opens the link. False (told on
  // standard error) when a step fails.
  bool Start(const char* name, const std::string& simProgram);
  // Writes the users into the user file, and into the database when there is one.
  bool Fill();
  // Drops the database and removes the folder's files.
  void Clean();
};

// Stores users 0 to 49,999 in the tables of `conn` ("User <address>", card <address> +
// 100,000, access mode 1, time zone 1): of door group 0, or with `ownSets` the odd ones
// of door group 255 with their own sets of every door of area 0 in zone 5.
bool StoreDownloadUsersSql(ZOdbcConnection& conn, bool ownSets);

// Gives the odd users door group 255 (their own sets are stored) or door group 0, in
// `store`, before a download is timed.
bool SetOwnSetUsers(BenchStore& store, bool ownSets);

}  // namespace vigil::bench
