#pragma once
// A data file of fixed records kept open for reading across calls, for records read
// one at a time and often (every decoded event reads its user). The file is named by a
// profile value; it is opened again when that value changes, and when the path names
// another file than the open one (another writer replaced it): that is looked at on the
// first read after `recheck` has passed since the last look, and on the first read after
// Recheck(). Safe to use from several threads.
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include <sys/types.h>

namespace vigil {

class KeptRecordFile {
 public:
  using Clock = std::chrono::steady_clock;

  // The file named by the profile value `section`/`key` of the program's profile.
  KeptRecordFile(wxString section, wxString key, Clock::duration recheck = std::chrono::milliseconds(100));
  ~KeptRecordFile();
  KeptRecordFile(const KeptRecordFile&) = delete;
  KeptRecordFile& operator=(const KeptRecordFile&) = delete;

  // Reads `size` bytes at `offset`; false (with errno in `error`) when the file cannot
  // be opened or does not hold them. `length`, when given, receives the file's length as
  // last looked at (when it was opened or looked at again; -1 when it could not be opened).
  bool ReadAt(uint64_t offset, void* data, size_t size, int& error, int64_t* length = nullptr);
  // The next read looks at the path again before it reads: for a writer of this process
  // that wrote through the path, so that the next read sees what it wrote.
  void Recheck();
  // Closes the file; the next read opens it again.
  void Close();

 private:
  bool EnsureCurrentLocked(int& error);
  bool OpenLocked(int& error);
  void CloseLocked();

  const wxString m_section, m_key;
  const Clock::duration m_recheck;
  std::mutex m_mutex;
  int m_fd = -1;
  std::string m_path;              // the path the open file was opened at
  uint64_t m_profileChanges = UINT64_MAX;  // the profile's change count when the path was read
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  int64_t m_length = -1;  // the length when the file was last looked at
  Clock::time_point m_nextCheck{};
};

}  // namespace vigil
