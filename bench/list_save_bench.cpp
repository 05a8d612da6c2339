// Saves the one-day list of a day of 1,000,000 events as text, as the save command does
// (every row's texts read from the row table, the lines written 256 KiB at a time),
// beside writing the same number of bytes a megabyte a write into the same folder, in
// the same run; three rounds, the save and the reference in turn, each written as a new
// file with what was written before on disk and the earlier rounds' files gone. Run by hand:
//   build/bench/list_save_bench
// Prints per round the seconds and megabytes a second of both and their ratio, and the
// resident memory of the list before the save, after it, and the peak while saving.
// The users come from memory (the bench installation), not from the user file.
#include "event_bench_day.h"
#include "eventlog/reader/event_reader.h"
#include "datastore/files/record_file.h"
#include "eventlog/report/save/list_save.h"
#include "process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRecords = 1000000;
constexpr int kRounds = 3;
constexpr size_t kMegabyte = size_t(1) << 20;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes `bytes` bytes to a new file at `path` a megabyte a write; false on a failure.
bool WriteBlocks(const std::string& path, size_t bytes) {
  const std::vector<char> block(kMegabyte, 'x');
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  for (size_t left = bytes; left > 0 && written;) {
    const size_t n = std::min(left, block.size());
    written = ::write(fd, block.data(), n) == ssize_t(n);
    left -= n;
  }
  return ::close(fd) == 0 && written;
}

int Run() {
  const BenchDayFile day(kRecords, 50000);
  BenchDecoding decoding;
  EventRecord record{};
  EventRowTable rows;
  {
    CEventDecoder decoder(record, rows, decoding.lookup, decoding.settings, decoding.doc);
    ZOdbcConnection unused;
    CEventReader reader(0, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
    while (reader.ReadNext(unused))
      decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(record), false, reader.PlaceOfRecord());
    const auto layout = ListSaveLayoutFor(0, "20260307", {2026, 3, 7}, {2026, 3, 7});
    const std::vector<wxString> titles = {"No",   "Time", "Station", "User",    "Name", "Department",
                                          "Dep2", "Employee", "Event", "Details", "Index"};
    const std::string saved = day.folder + "/MSG20260307.txt";
    const std::string reference = day.folder + "/reference.txt";
    std::printf("rows %zu\n", rows.Count());
    for (int round = 1; round <= kRounds; ++round) {
      // Each write starts with the earlier rounds' files written back and gone, so that
      // neither meets the other's write-back nor frees an old file's pages.
      ::unlink(saved.c_str());
      ::unlink(reference.c_str());
      ::sync();
      const size_t list = ResidentBytes();
      ResetPeakResidentBytes();
      auto start = std::chrono::steady_clock::now();
      wxString error;
      if (!SaveList(wxString::FromUTF8(saved), *layout, RowTableContents(rows, titles), error)) {
        std::fprintf(stderr, "%s\n", error.utf8_str().data());
        return 1;
      }
      const double save = SecondsSince(start);
      const size_t peak = PeakResidentBytes();
      const size_t after = ResidentBytes();
      const int64_t bytes = FileLength(wxString::FromUTF8(saved));
      ::sync();
      start = std::chrono::steady_clock::now();
      if (!WriteBlocks(reference, size_t(bytes))) return 1;
      const double plain = SecondsSince(start);
      const double mb = double(bytes) / 1e6;
      std::printf("round %d: %.1f MB; save %.3f s (%.0f MB/s), a megabyte a write %.3f s (%.0f MB/s): ratio %.3f\n",
                  round, mb, save, mb / save, plain, mb / plain, plain / save);
      std::printf("         list %.1f MB before the save, %.1f MB after, peak while saving %.1f MB (%.1f MB above "
                  "the list after the save)\n",
                  double(list) / 1e6, double(after) / 1e6, double(peak) / 1e6, (double(peak) - double(after)) / 1e6);
    }
    // The list lets its rows go before their decoder.
    rows.Clear();
  }
  return 0;
}

}  // namespace

int main() { return Run(); }
