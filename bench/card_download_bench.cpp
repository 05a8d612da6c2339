// The card download of 50,000 users to one family 22 controller of the stand-in (8 users
// a command), in file mode and in SQL mode, all users of door group 0, then every other
// user with his own door-group set (whose doors and zones the records carry), beside the
// rate of the same command frames sent and answered without reading any user: reading
// the store must not be what limits the download.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/card_download_bench
// Without the data-source variables only the file mode is measured.
#include "bench_sim.h"
#include "bench_folder.h"
#include "bench_sql_store.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"
#include "link/json_client.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

namespace vigil {
namespace {

using bench::BenchStore;

constexpr uint8_t kNode = 1;
constexpr uint8_t kFamily = 22;
constexpr uint32_t kUsers = 50000;

UserRecord BenchUser(uint32_t u) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  rec.tag0 = static_cast<uint16_t>(u);
  rec.tag1 = static_cast<uint16_t>(100 + u % 7);
  rec.pinLow = static_cast<uint16_t>(1000 + u % 9000);
  rec.pinCode = rec.pinLow;
  rec.accMode = 0x40;
  rec.timeZone = 1;
  rec.doorGroup = u % 2 ? 0xFF : 0;
  return rec;
}

// The own set of the users of door group 255: every door of area 0, zone 5.
void FillBenchSet(UserDoorGroupSet& set) {
  set = {};
  std::memset(set.doorBits, 0xFF, 32);
  std::memset(set.zone, 5, 256);
}

struct Setup {
  std::string folder;
  bench::BenchSim sim;
  ServerLinkState state;
  std::unique_ptr<CJsonClient> link;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  BenchStore files, sql;
  bool haveSql = false;
  wxString database;
  SilentDownloadProgress progress;
};
Setup* g_setup = nullptr;

bool StartSim(Setup& setup) {
  const std::string config = setup.folder + "network.json";
  std::FILE* file = std::fopen(config.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, R"({"users": %u, "areas": [{"area": 0, "name": "Bench", "nodes": [{"node": %d, "family": %d}]}]})",
               kUsers, kNode, kFamily);
  std::fclose(file);
  if (!setup.sim.Start(VIGIL_SIM_PROGRAM, {"--config", config}, setup.folder)) return false;
  setup.state.m_strServerPort = wxString::Format("%d", setup.sim.Port());
  setup.link = std::make_unique<CJsonClient>(setup.state);
  setup.link->SetNetworkTable(setup.table.get());
  StoreU16Field(setup.table->area[0].AreaName, "Bench");
  setup.table->area[0].NetFamily[kNode] = kFamily;
  return setup.link->Open() != 0;
}

void Download(benchmark::State& state, BenchStore& store) {
  for (auto _ : state) {
    DownloadContext context{*g_setup->link, store, *g_setup->table, g_setup->progress, {}, {}};
    CardDownload download(context, 0, kNode, kFamily, kUsers, 0, kUsers - 1);
    if (download.Run() != CardDownload::kDone) state.SkipWithError("the download did not go through");
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kUsers, benchmark::Counter::kIsRate);
}

// Gives the odd users door group 255 (their own sets are stored) or door group 0, in the
// store `store`, before a download is timed.
bool SetOwnSetUsers(BenchStore& store, bool ownSets) {
  if (store.m_bDbMode)
    return store.m_odbc.ExecuteSql(ownSets ? "UPDATE Tbl_users_profile SET DOOR_GRP = IF(ADDR_of_CTL % 2, 255, 0);"
                                           : "UPDATE Tbl_users_profile SET DOOR_GRP = 0;");
  for (uint32_t u = 1; u < kUsers; u += 2) {
    UserRecord rec = BenchUser(u);
    if (!ownSets) rec.doorGroup = 0;
    if (!store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec)) return false;
  }
  return true;
}

void DownloadWith(benchmark::State& state, BenchStore& store, bool ownSets) {
  if (!SetOwnSetUsers(store, ownSets)) {
    state.SkipWithError("the users' door groups could not be set");
    return;
  }
  Download(state, store);
}

// The download's command frames, built once, sent and answered one by one on a warm link.
void BM_LinkOnly(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> bodies;
  for (uint32_t u = 0; u < kUsers; u += 8) {
    std::vector<uint8_t> body{kNode, 0x83, 8};
    for (uint32_t j = 0; j < 8; ++j) {
      body.push_back(static_cast<uint8_t>((u + j) >> 8));
      body.push_back(static_cast<uint8_t>(u + j));
      body.resize(body.size() + 24, 0x11);
    }
    bodies.push_back(std::move(body));
  }
  uint8_t reply[256];
  const auto sendAll = [&bodies, &reply] {
    for (const auto& body : bodies)
      if (g_setup->link->SendControllerCommand(0, static_cast<uint8_t>(body.size()), body.data(), reply,
                                               sizeof reply) != 1)
        return false;
    return true;
  };
  // The link and the stand-in are warmed by one untimed pass: the timed one measures the
  // frames alone, not the link's first connection and the stand-in's start.
  if (!sendAll()) {
    state.SkipWithError("a frame got no reply");
    return;
  }
  for (auto _ : state) {
    if (!sendAll()) {
      state.SkipWithError("a frame got no reply");
      break;
    }
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kUsers, benchmark::Counter::kIsRate);
}

bool FillFiles(Setup& setup) {
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(setup.folder + "Default.usr"));
  setup.files.m_nMaxUsers = kUsers;
  setup.files.m_bHugeDoorGroupMode = 1;
  ZOdbcConnection& conn = setup.files.m_odbc;
  if (!setup.files.InitUserFile() || !setup.files.InitAreaDoorGroups(conn) || !setup.files.InitDoorMap(conn))
    return false;
  for (uint32_t u = 0; u < kUsers; ++u) {
    UserRecord rec = BenchUser(u);
    if (!setup.files.WriteUserRecord(conn, static_cast<int>(u), rec)) return false;
    if (rec.doorGroup != 0xFF) continue;
    FillBenchSet(*setup.files.GetUserDoorGroupSet(conn, static_cast<int32_t>(u)));
    if (setup.files.SaveUserDoorGroupSet(conn) != 1) return false;
  }
  return true;
}

bool FillSql(Setup& setup) {
  if (!bench::OpenBenchDatabase(setup.sql, "vigil_dlbench", setup.database)) return false;
  ZOdbcConnection& conn = setup.sql.m_odbc;
  if (!conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(
          "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ALIAS, ACC_MODE, TIME_ZONE, "
          "DOOR_GRP, TAG1_IDX) SELECT seq, CONCAT('User ', seq), CONCAT('U', seq), 1, 1, IF(seq % 2, 255, 0), "
          "(SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000) FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(
          "INSERT INTO Tbl_DoorGroupSet (userAddr, wFlag, wDat, holiday, DoorBits, Zone) "
          "SELECT seq, 0, 0, 0, CONCAT(REPEAT(UNHEX('FF'), 32), REPEAT(UNHEX('00'), 480)), "
          "CONCAT(REPEAT(UNHEX('05'), 256), REPEAT(UNHEX('00'), 3840)) FROM seq_1_to_49999_step_2;"))
    return false;
  setup.sql.m_bDbMode = 1;
  setup.sql.m_nMaxUsers = kUsers;
  setup.sql.m_bHugeDoorGroupMode = 1;
  return true;
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes(false, true);
  Setup setup;
  g_setup = &setup;
  setup.folder = bench::MakeBenchFolder("card_download_bench");
  if (setup.folder.empty()) return 1;
  if (!StartSim(setup)) {
    std::fprintf(stderr, "the stand-in server did not start\n");
    return 1;
  }
  if (!FillFiles(setup)) {
    std::fprintf(stderr, "cannot write the user file\n");
    return 1;
  }
  benchmark::RegisterBenchmark("link only/6,250 frames of 8 users", BM_LinkOnly)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  setup.haveSql = FillSql(setup);
  for (bool ownSets : {false, true}) {
    const std::string users = ownSets ? "every other user with an own set" : "door group 0";
    benchmark::RegisterBenchmark(("card download/file/" + users).c_str(), [ownSets](benchmark::State& state) {
      DownloadWith(state, g_setup->files, ownSets);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    if (!setup.haveSql) continue;
    benchmark::RegisterBenchmark(("card download/sql/" + users).c_str(), [ownSets](benchmark::State& state) {
      DownloadWith(state, g_setup->sql, ownSets);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  if (!setup.haveSql) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.sql, setup.database);
  setup.link.reset();
  for (const char* name : {"Default.usr", "Default.usrDoorMap", "Default.grp", "network.json", "profile.conf",
                           "sim.control"}) {
    std::remove((setup.folder + name).c_str());
  }
  ::rmdir(setup.folder.c_str());
  return 0;
}
