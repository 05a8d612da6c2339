// The users' access-door report "UserDoor.txt" of 50,000 users (the doors 0 to 31 of
// every area per user, about 238 MB of text), beside writing the same text alone: per
// iteration the report is written, then its text, held in memory, is written a megabyte
// a write as a new file into the same folder. Printed from one run: the seconds of both
// and their ratio, the text's megabytes, and the most resident memory the report took
// above what the process held before it (its idle). In file mode, and in SQL mode when
// the data-source variables name a server. Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/access_door_report_bench
// Users are on door group 0 (every door), on one of ten linked groups, or every 50th on
// his own door-group set (group 255).
#include "access/user/editor/access_door_report.h"
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "datastore/files/record_file.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vigil {
namespace {

using bench::BenchStore;

constexpr int kUsers = 50000;
constexpr int kLinkedGroups = 10;
constexpr int kOwnSetEvery = 50;
constexpr size_t kMegabyte = size_t(1) << 20;

struct Setup {
  std::string folder;
  BenchStore files;
  BenchStore sql;
  wxString database;
  DepartmentNames departments{};
};
Setup* g_setup = nullptr;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint8_t DoorGroupOf(int address) {
  if (address % kOwnSetEvery == 0) return 255;
  return address % 3 == 0 ? 0 : uint8_t(1 + address % kLinkedGroups);
}

AccessDoorReportRequest EveryUserRequest() {
  AccessDoorReportRequest request;
  request.kind = AccessDoorReportRequest::kAddressRange;
  request.firstAddress = 0;
  request.lastAddress = kUsers - 1;
  request.firstDoor = 0;
  request.lastDoor = 31;
  return request;
}

// Writes `text` as a new file at `path` a megabyte a write; false on a failure.
bool WriteAlone(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  for (size_t at = 0; at < text.size() && written; at += kMegabyte) {
    const size_t n = std::min(kMegabyte, text.size() - at);
    written = ::write(fd, text.data() + at, n) == ssize_t(n);
  }
  return ::close(fd) == 0 && written;
}

std::string ReadWhole(const std::string& path) {
  RecordFile file;
  std::string text;
  if (!file.Open(wxString::FromUTF8(path), RecordFile::kRead)) return text;
  text.resize(size_t(std::max<int64_t>(file.Length(), 0)));
  if (!file.ReadAt(0, text.data(), text.size())) text.clear();
  return text;
}

void ReportBesideWritingAlone(benchmark::State& state, BenchStore& store) {
  const std::string report = g_setup->folder + "UserDoor.txt";
  const std::string alone = g_setup->folder + "alone.txt";
  const AccessDoorReportRequest request = EveryUserRequest();
  // The text written alone is the report's own, made once before the measurements.
  if (!WriteAccessDoorReport(store, store.m_odbc, g_setup->departments, request, wxString::FromUTF8(report))) {
    state.SkipWithError("the report could not be written");
    return;
  }
  const std::string text = ReadWhole(report);
  double reportSeconds = 0, aloneSeconds = 0, peakOverIdle = 0;
  for (auto _ : state) {
    ::unlink(report.c_str());
    ::unlink(alone.c_str());
    ::sync();
    const size_t idle = bench::ResidentBytes();
    bench::ResetPeakResidentBytes();
    auto start = std::chrono::steady_clock::now();
    if (!WriteAccessDoorReport(store, store.m_odbc, g_setup->departments, request, wxString::FromUTF8(report))) {
      state.SkipWithError("the report could not be written");
      return;
    }
    reportSeconds += SecondsSince(start);
    peakOverIdle = std::max(peakOverIdle, double(bench::PeakResidentBytes()) - double(idle));
    ::sync();
    start = std::chrono::steady_clock::now();
    if (!WriteAlone(alone, text)) {
      state.SkipWithError("the text could not be written alone");
      return;
    }
    aloneSeconds += SecondsSince(start);
  }
  const double n = double(state.iterations());
  state.counters["report_s"] = reportSeconds / n;
  state.counters["alone_s"] = aloneSeconds / n;
  state.counters["report/alone"] = reportSeconds / aloneSeconds;
  state.counters["text_MB"] = double(text.size()) / double(kMegabyte);
  state.counters["peak_over_idle_MB"] = peakOverIdle / double(kMegabyte);
}

bool PrepareDoorGroups(BenchStore& store) {
  for (int group = 1; group <= kLinkedGroups; ++group) {
    AreaDoorGroupRecord record{};
    // Each group holds two doors of every area and links to the next; the last ends the
    // chain with 255.
    record.linkHoliday = uint8_t(group < kLinkedGroups ? group + 1 : 255);
    for (int area = 0; area < 16; ++area) record.doorBits[size_t(area * 32)] = uint8_t(3u << ((group % 4) * 2));
    if (store.WriteAreaDoorGroup(store.m_odbc, unsigned(group), record) != 1) return false;
  }
  store.ForgetAreaDoorGroup();
  for (int address = 0; address < kUsers; address += kOwnSetEvery) {
    UserDoorGroupSet* set = store.GetUserDoorGroupSet(store.m_odbc, address);
    if (!set) return false;
    *set = UserDoorGroupSet{};
    for (int area = 0; area < 16; ++area) {
      set->doorBits[area * 32 + 1] = 0xF0;
      set->zone[256 * area + 12] = uint8_t(1 + area);
    }
    if (store.SaveUserDoorGroupSet(store.m_odbc) != 1) return false;
  }
  return true;
}

bool PrepareFiles(Setup& setup) {
  BenchStore& store = setup.files;
  store.m_nMaxUsers = kUsers;
  if (!store.InitUserFile() || !store.InitDepartments() || !store.ReadDepartments(setup.departments) ||
      !store.InitDoorGroupNames() || !store.InitAreaDoorGroups(store.m_odbc) || !store.InitDoorMap(store.m_odbc))
    return false;
  std::vector<UserRecord> users(kUsers);
  for (int address = 0; address < kUsers; ++address) {
    UserRecord& user = users[size_t(address)];
    FillBlankUserRecord(user);
    user.accMode = 0x40;
    user.doorGroup = DoorGroupOf(address);
    SetUserCardNumber(user, uint64_t(address) + 100000);
    StoreU16Field(user.name, wxString::Format("User %d", address));
    StoreU16Field(user.employId, wxString::Format("E%d", address));
  }
  RecordFile file;
  if (!file.Open(AppProfile().GetProfileString("Files", "UserCards", wxString()), RecordFile::kReadWrite) ||
      !file.WriteAt(0, users.data(), users.size() * sizeof(UserRecord)) || !file.Close())
    return false;
  return PrepareDoorGroups(store);
}

bool PrepareSql(Setup& setup) {
  BenchStore& store = setup.sql;
  if (!bench::OpenBenchDatabase(store, "vigil_bench_doors", setup.database)) return false;
  ZOdbcConnection& conn = store.m_odbc;
  if (!conn.ExecuteSql("INSERT INTO Tbl_Tags_UID (TAG64) SELECT seq + 100000 FROM seq_0_to_49999;") ||
      !conn.ExecuteSql(wxString::Format(
          "INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, EMPLOY_ID, ACC_MODE, DOOR_GRP, TAG1_IDX) "
          "SELECT seq, CONCAT('User ', seq), CONCAT('E', seq), 1, "
          "IF(seq %% %d = 0, 255, IF(seq %% 3 = 0, 0, 1 + seq %% %d)), "
          "(SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = seq + 100000) FROM seq_0_to_49999;",
          kOwnSetEvery, kLinkedGroups)))
    return false;
  store.m_bDbMode = 1;
  store.m_nMaxUsers = kUsers;
  return PrepareDoorGroups(store);
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes(true);
  Setup setup;
  g_setup = &setup;
  setup.folder = bench::MakeBenchFolder("access_door_report_bench");
  if (setup.folder.empty()) return 1;
  if (!PrepareFiles(setup)) {
    std::fprintf(stderr, "the file-mode installation could not be made\n");
    return 1;
  }
  benchmark::RegisterBenchmark("access-door report beside writing its text alone/file",
                               [](benchmark::State& s) { ReportBesideWritingAlone(s, g_setup->files); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  if (PrepareSql(setup)) {
    benchmark::RegisterBenchmark("access-door report beside writing its text alone/sql",
                                 [](benchmark::State& s) { ReportBesideWritingAlone(s, g_setup->sql); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  } else {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): SQL mode not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bench::DropBenchDatabase(setup.sql, setup.database);
  std::filesystem::remove_all(setup.folder);
  return 0;
}
