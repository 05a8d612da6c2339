// Imports a card text file of 50,000 users (written by the export from a file-mode
// store) into an empty file-mode store and into an empty SQL database, and prints the
// users stored per second of each. SQL mode needs the private MariaDB server:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"; build/bench/card_text_import_bench
#include "access/cardtext/card_text_export.h"
#include "access/cardtext/card_text_import.h"
#include "bench_sql_store.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vigil {
namespace {

constexpr int kUsers = 50000;
// The 50,000 users make 25 full transactions.
constexpr int kUsersPerTransaction = 2000;

// Import makes a new one for each run, so it starts from empty name tables whatever an earlier
// import put into its own.
struct NameTables {
  DepartmentNames departments = {};
  DepartmentNames second = {};
  DutyNames duties = {};
  CardNameTables View() { return {departments, second, duties}; }
};

bool FillUsers(bench::BenchStore& store) {
  for (int address = 0; address < kUsers; ++address) {
    UserRecord rec{};
    FillBlankUserRecord(rec);
    // Splits the address so that the tag pair stays unique beyond 16 bits: address 65,536 would
    // give tag0 0 and tag1 2. With 50,000 users tag1 is 1 throughout.
    rec.tag0 = uint16_t(address % 65536);
    rec.tag1 = uint16_t(1 + address / 65536);
    rec.accMode = 0x40;
    rec.accLevel = uint8_t(address % 64);
    // Runs from 1000 to 9999 and then repeats, so user 9,000 has the same code as user 0.
    rec.pinCode = rec.pinLow = uint16_t(1000 + address % 9000);
    StoreU16Field(rec.name, wxString::Format("User %05d", address));
    StoreU16Field(rec.employId, wxString::Format("E%05d", address));
    StoreU16Field(rec.tel1, wxString::Format("555-%05d", address));
    StoreU16Field(rec.postAddress, "No. 1, Some Road");
    if (!store.WriteUserRecord(store.m_odbc, address, rec)) return false;
  }
  return true;
}

// Imports the file into `store`; the users per second, or a negative number on failure.
double Import(bench::BenchStore& store, const CardTextLayout& layout, const wxString& path) {
  NameTables names;
  CardNameTables tables = names.View();
  // The name tables are ready before the clock starts, so the time covers the import alone.
  const auto start = std::chrono::steady_clock::now();
  const CardTextImportResult result =
      ImportUserText({store, store.m_odbc, layout, tables, kUsers, {}, kUsersPerTransaction}, path);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  // A short count fails even without an error text, because the rate below is worked out from
  // kUsers and would otherwise be too high.
  if (!result.failure.empty() || result.usersStored != kUsers) {
    std::fprintf(stderr, "import failed after %d users: %s\n", result.usersStored,
                 result.failure.utf8_str().data());
    return -1;
  }
  return kUsers / seconds.count();
}

}  // namespace
}  // namespace vigil

int main() {
  using namespace vigil;
  // Each message is printed and answered at once, so a run without anyone at the screen does not
  // stop at a box.
  SetMessageSink([](const MessageRequest& m) {
    std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    return FirstButtonAnswer(m.style);
  });
  // mkdtemp writes the final name into this array, which is why it is not a pointer to a literal.
  char folder[] = "/tmp/card_text_import_bench_XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string base = std::string(folder) + "/";
  const wxString source = wxString::FromUTF8(base + "source/");
  const wxString target = wxString::FromUTF8(base + "target/");
  const wxString file = wxString::FromUTF8(base + "UserCard.TXT");
  ::mkdir(source.utf8_str(), 0755);
  ::mkdir(target.utf8_str(), 0755);
  OpenAppProfile(wxString::FromUTF8(base + "profile.conf"));
  // Read once and used for the export and both imports, so the file is read in the layout it was
  // written in.
  const CardTextLayout layout = LoadCardTextLayout(AppProfile());

  // The file: 50,000 users exported from a file-mode store.
  AppProfile().WriteProfileString("Files", "Path", source);
  bench::BenchStore sourceStore;
  sourceStore.m_nMaxUsers = kUsers;
  NameTables sourceNames;
  CardTextLayout exportLayout = layout;
  exportLayout.exportFirst = 0;
  // The last address is inclusive, hence the minus one: 0 to 49,999.
  exportLayout.exportLast = kUsers - 1;
  wxString error;
  if (!sourceStore.InitUserFile() || !FillUsers(sourceStore) ||
      !ExportUserText(sourceStore, sourceStore.m_odbc, exportLayout, sourceNames.View(), file, -1, error)) {
    std::fprintf(stderr, "the card text file could not be made: %s\n", error.utf8_str().data());
    return 1;
  }

  // Moves the data folder to the empty one before the second store opens its user file, so the
  // import does not land on the users just exported.
  AppProfile().WriteProfileString("Files", "Path", target);
  bench::BenchStore files;
  files.m_nMaxUsers = kUsers;
  if (!files.InitUserFile()) return 1;
  const double fileRate = Import(files, layout, file);
  std::printf("file mode: %.0f users/s\n", fileRate);

  bench::BenchStore sql;
  wxString database;
  if (bench::OpenBenchDatabase(sql, "vigil_card_text_bench", database)) {
    // Set after the database is open and has its schema, and before the import that relies on it.
    sql.m_bDbMode = 1;
    sql.m_nMaxUsers = kUsers;
    const double sqlRate = Import(sql, layout, file);
    // fileRate is -1 after a failed file import; the ratio is then printed as 0.00 instead of a
    // negative number.
    std::printf("SQL mode: %.0f users/s (%.2f of file mode), one transaction per %d users\n", sqlRate,
                fileRate > 0 ? sqlRate / fileRate : 0.0, kUsersPerTransaction);
    // Reached after a failed import as well, since Import reports failure by its result and does
    // not end the program.
    bench::DropBenchDatabase(sql, database);
  } else {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  std::error_code removed;
  // The form with an error code does not throw; a folder that cannot be removed turns into exit
  // status 1.
  std::filesystem::remove_all(folder, removed);
  return removed ? 1 : 0;
}
