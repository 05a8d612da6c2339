/*
 * Prepares the two ends of a card download. Start makes the folder, the server's configuration,
 * the server and the link, in that order, as each needs the one before. Fill then writes the users
 * into the user file and, if it can, into a database; without a database it still succeeds and
 * haveSql stays false. SetOwnSetUsers switches the odd users between the two door-group cases
 * before a run, and Clean removes what the others made.
 */
#include "card_download_setup.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bench_folder.h"
#include "datastore/client_record_store.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

namespace vigil::bench {

namespace {

// The record follows from the address alone, so SetOwnSetUsers can write it again without reading
// the stored one.
UserRecord BenchUser(uint32_t u) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  // Addresses end at 49,999 and fit 16 bits, so tag0 alone tells the users apart; tag1 just cycles
  // through 100 to 106.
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
  // 32 bytes are 256 bits, as many as the zone bytes set on the next line. The rest of the set
  // stays zero.
  std::memset(set.doorBits, 0xFF, 32);
  std::memset(set.zone, 5, 256);
}

bool FillFiles(CardDownloadSetup& setup) {
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(setup.folder + "Default.usr"));
  setup.files.m_nMaxUsers = kDownloadUsers;
  setup.files.m_bHugeDoorGroupMode = 1;
  ZOdbcConnection& conn = setup.files.m_odbc;
  if (!setup.files.InitUserFile() || !setup.files.InitAreaDoorGroups(conn) || !setup.files.InitDoorMap(conn))
    return false;
  for (uint32_t u = 0; u < kDownloadUsers; ++u) {
    UserRecord rec = BenchUser(u);
    if (!setup.files.WriteUserRecord(conn, static_cast<int>(u), rec)) return false;
    if (rec.doorGroup != 0xFF) continue;
    // The set is changed in place through the returned pointer, and the save below names no user,
    // so the two calls must stay together for each user.
    FillBenchSet(*setup.files.GetUserDoorGroupSet(conn, static_cast<int32_t>(u)));
    if (setup.files.SaveUserDoorGroupSet(conn) != 1) return false;
  }
  return true;
}

bool FillSql(CardDownloadSetup& setup) {
  if (!OpenBenchDatabase(setup.sql, "vigil_dlbench", setup.database)) return false;
  // The own sets are stored from the start, so SetOwnSetUsers has to change nothing but DOOR_GRP
  // later.
  if (!StoreDownloadUsersSql(setup.sql.m_odbc, true)) return false;
  // Set once the database is complete; SetOwnSetUsers chooses between SQL and the user file by
  // this flag.
  setup.sql.m_bDbMode = 1;
  setup.sql.m_nMaxUsers = kDownloadUsers;
  setup.sql.m_bHugeDoorGroupMode = 1;
  return true;
}

}  // namespace

// The rows come from MariaDB's sequence tables, so the server makes them without 50,000
// statements. The cards must go in first, because each profile looks up its card's fid: user 7
// finds the card 100,007. With `ownSets`, seq_1_to_49999_step_2 yields the 25,000 odd addresses,
// the same ones IF(seq % 2, 255, 0) puts in group 255.
bool StoreDownloadUsersSql(ZOdbcConnection& conn, bool ownSets) {
  return conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") &&
         conn.ExecuteSql(wxString::Format(
             "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ALIAS, ACC_MODE, TIME_ZONE, "
             "DOOR_GRP, TAG1_IDX) SELECT seq, CONCAT('User ', seq), CONCAT('U', seq), 1, 1, %s, "
             "(SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000) FROM seq_0_to_49999;",
             ownSets ? "IF(seq % 2, 255, 0)" : "0")) &&
         (!ownSets ||
          conn.ExecuteSql(
              "INSERT INTO Tbl_DoorGroupSet (userAddr, wFlag, wDat, holiday, DoorBits, Zone) "
              "SELECT seq, 0, 0, 0, CONCAT(REPEAT(UNHEX('FF'), 32), REPEAT(UNHEX('00'), 480)), "
              "CONCAT(REPEAT(UNHEX('05'), 256), REPEAT(UNHEX('00'), 3840)) FROM seq_1_to_49999_step_2;"));
}

bool CardDownloadSetup::Start(const char* name, const std::string& simProgram) {
  folder = MakeBenchFolder(name);
  if (folder.empty()) {
    std::fprintf(stderr, "cannot make the benchmark's folder\n");
    return false;
  }
  const std::string config = folder + "network.json";
  std::FILE* file = std::fopen(config.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, R"({"users": %u, "areas": [{"area": 0, "name": "Bench", "nodes": [{"node": %d, "family": %d}]}]})",
               kDownloadUsers, kDownloadNode, kDownloadFamily);
  // Closed before the server starts, so that it finds the whole text on disk.
  std::fclose(file);
  if (!sim.Start(simProgram, {"--config", config}, folder)) {
    std::fprintf(stderr, "the stand-in server did not start\n");
    return false;
  }
  // The port is known only once the server runs, so the client is made after it.
  state.m_strServerPort = wxString::Format("%d", sim.Port());
  link = std::make_unique<CJsonClient>(state);
  link->SetNetworkTable(table.get());
  StoreU16Field(table->area[0].AreaName, "Bench");
  // The same area, node and family as in the configuration above; the two must be changed
  // together.
  table->area[0].NetFamily[kDownloadNode] = kDownloadFamily;
  if (link->Open() == 0) {
    std::fprintf(stderr, "no link to the stand-in server\n");
    return false;
  }
  return true;
}

bool CardDownloadSetup::Fill() {
  if (!FillFiles(*this)) {
    std::fprintf(stderr, "cannot write the user file\n");
    return false;
  }
  haveSql = FillSql(*this);
  if (!haveSql) std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  return true;
}

void CardDownloadSetup::Clean() {
  // Comes first, while the connection is still open. The server itself runs on until the
  // destructor of `sim`.
  DropBenchDatabase(sql, database);
  link.reset();
  // rmdir removes only an empty folder, so a file added to the benchmark must be listed here too.
  // Names that do not exist are passed over.
  for (const char* name : {"Default.usr", "Default.usrDoorMap", "Default.grp", "network.json", "profile.conf",
                           "sim.control", "Download.Map"}) {
    std::remove((folder + name).c_str());
  }
  ::rmdir(folder.c_str());
}

bool SetOwnSetUsers(BenchStore& store, bool ownSets) {
  if (store.m_bDbMode)
    return store.m_odbc.ExecuteSql(ownSets ? "UPDATE Tbl_users_profile SET DOOR_GRP = IF(ADDR_of_CTL % 2, 255, 0);"
                                           : "UPDATE Tbl_users_profile SET DOOR_GRP = 0;");
  // Even users are in group 0 either way, so 25,000 records are written. The own sets saved by
  // FillFiles are not touched.
  for (uint32_t u = 1; u < kDownloadUsers; u += 2) {
    UserRecord rec = BenchUser(u);
    if (!ownSets) rec.doorGroup = 0;
    if (!store.WriteUserRecord(store.m_odbc, static_cast<int>(u), rec)) return false;
  }
  return true;
}

}  // namespace vigil::bench
