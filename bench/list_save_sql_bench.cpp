// Saves the one-day list of a day of 100,000 events of 50,000 users as text in file mode
// and in SQL mode, in the same run: the file mode's users read from the user file, the
// SQL mode's from the user table of a database of its own on the private MariaDB server
// (its rows, as the SQL fill keeps them, copies of their records). Three rounds, the
// file mode and the SQL mode in turn. Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   build/bench/list_save_sql_bench
// Prints per round the seconds of both saves and their ratio, and the SQL save with every
// row reading its user alone once.
#include "bench_sql_store.h"
#include "event_bench_day.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/report/save/list_save.h"
#include "eventlog/view/store_event_lookup.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRecords = 100000;
constexpr int kUsers = 50000;
constexpr int kRounds = 3;

// A one-day list of the day on `store`: its rows kept as their places in the day file
// (file mode) or as copies of their records (SQL mode).
struct DayList {
  DayList(BenchStore& store, const CLogin& accounts, bool places)
      : lookup(store, store.m_odbc, nullptr, accounts) {
    settings.maxUsers = store.m_nMaxUsers;
    decoder = std::make_unique<CEventDecoder>(record, rows, lookup, settings, doc);
    ZOdbcConnection unused;
    CEventReader reader(0, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused))
      decoder->DecodeEvent(decoder->m_nRowCount, GetRecordIndex(record), false,
                           places ? reader.PlaceOfRecord() : EventRecordPlace{});
  }
  ~DayList() { rows.Clear(); }

  // Seconds of a save of the list, its users read together when `batch`.
  double Save(const std::string& path, bool batch) {
    const auto layout = ListSaveLayoutFor(0, "20260307", {2026, 3, 7}, {2026, 3, 7});
    const std::vector<wxString> titles(11, "T");
    const auto start = std::chrono::steady_clock::now();
    wxString error;
    {
      UserBatch users(batch ? &lookup : nullptr);
      if (!SaveList(wxString::FromUTF8(path), *layout, RowTableContents(rows, titles), error)) {
        std::fprintf(stderr, "%s\n", error.utf8_str().data());
        return -1;
      }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  StoreEventLookup lookup;
  EventDecoderSettings settings;
  EventDocumentState doc;
  EventRecord record{};
  EventRowTable rows;
  std::unique_ptr<CEventDecoder> decoder;
};

bool FillUserFile(BenchStore& files) {
  files.m_nMaxUsers = kUsers;
  if (!files.InitUserFile()) return false;
  for (int address = 0; address < kUsers; ++address) {
    UserRecord rec;
    FillBlankUserRecord(rec);
    StoreU16Field(rec.name, wxString::Format("User %d", address));
    StoreU16Field(rec.employId, wxString::Format("E%d", address));
    if (!files.WriteUserRecord(files.m_odbc, address, rec)) return false;
  }
  return true;
}

bool FillUserTable(BenchStore& sql, wxString& database) {
  if (!OpenBenchDatabase(sql, "vigil_save_bench", database)) return false;
  sql.m_bDbMode = 1;
  sql.m_nMaxUsers = kUsers;
  return sql.m_odbc.ExecuteSql(
      "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, EMPLOY_ID, ACC_MODE, TAG1_IDX) "
      "SELECT seq, CONCAT('User ', seq), CONCAT('E', seq), 1, -1 FROM seq_0_to_49999;");
}

int Run() {
  SetMessageSink([](const MessageRequest& m) {
    std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    return FirstButtonAnswer(m.style);
  });
  const BenchDayFile day(kRecords, kUsers);
  BenchStore files;
  BenchStore sql;
  wxString database;
  CLogin accounts;
  if (!FillUserFile(files)) {
    std::fprintf(stderr, "the user file cannot be written\n");
    return 1;
  }
  if (!FillUserTable(sql, database)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...) or no database: nothing measured\n");
    DropBenchDatabase(sql, database);
    return 1;
  }
  int rc = 0;
  {
    DayList fileList(files, accounts, true);
    DayList sqlList(sql, accounts, false);
    std::printf("rows %zu, users %d\n", fileList.rows.Count(), kUsers);
    for (int round = 1; round <= kRounds && rc == 0; ++round) {
      const double file = fileList.Save(day.folder + "/file.txt", true);
      const double table = sqlList.Save(day.folder + "/sql.txt", true);
      if (file < 0 || table < 0) rc = 1;
      std::printf("round %d: file mode %.3f s, SQL mode %.3f s: %.2f times the file mode\n", round, file, table,
                  table / file);
    }
    if (rc == 0)
      std::printf("SQL mode, each row reading its user alone: %.3f s\n", sqlList.Save(day.folder + "/alone.txt", false));
  }
  DropBenchDatabase(sql, database);
  return rc;
}

}  // namespace

int main() { return Run(); }
