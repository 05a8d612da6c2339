#pragma once
// Appending to a day file "%04d%02d%02d.msg": the server writes its events there and the
// client its operator events, both at the end of the same file, 100 bytes per record.
//
// Writers share one discipline. A writer takes the file's exclusive writer lock (flock)
// before it writes and keeps it until its record is whole, so a record that is still
// being written always belongs to the lock holder. Bytes after the last record boundary
// that a writer finds while it holds the lock were therefore left by a writer that died
// (the kernel drops the lock with the process): the writer completes them to the
// boundary with kFragmentFill before it appends, so every later record starts on a
// boundary again and the fragment reads as one damaged record. Readers take no lock and
// keep reading only whole records, so they never see a record before it is complete.
#include "datastore/records/event_record.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace vigil {

// How long a writer waits for another writer to finish its record.
constexpr std::chrono::milliseconds kDayFileLockWait{2000};

class DayFileWriter {
 public:
  DayFileWriter() = default;
  ~DayFileWriter();
  DayFileWriter(const DayFileWriter&) = delete;
  DayFileWriter& operator=(const DayFileWriter&) = delete;

  // Opens `path` for appending (created when missing), takes the writer lock, waiting at
  // most `wait`, and completes a fragment left at the end. False with errno in `error`
  // (EBUSY when another writer kept the lock); the file is then as it was.
  bool Open(const std::string& path, std::chrono::milliseconds wait, int& error);
  // Appends `count` bytes at the end. A write that fails part way is taken back, so a
  // failure leaves no fragment of its own. False with errno in `error`.
  bool Append(const void* bytes, size_t count, int& error);
  // Closes the file, which lets the next writer in. False with errno in `error` when the
  // close reports a failure of the writes before it.
  bool Close(int& error);
  bool IsOpen() const { return m_fd >= 0; }

 private:
  bool CompleteFragment(int& error);
  bool WriteAtEnd(const void* bytes, size_t count, int& error);

  int m_fd = -1;
};

// One whole record at the end of the day file `path`: open, lock, complete a fragment,
// append, close. False with errno in `error`.
bool AppendRecordToDayFile(const std::string& path, const EventRecord& record, int& error);

}  // namespace vigil
