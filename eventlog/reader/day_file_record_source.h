#pragma once
// A day file read again record by record, through a descriptor of its own: a day file
// replaced under the name since is still the one whose records the list shows. Each
// row asked for alone reads its record from the file as it is then; rows made together
// in one pass (every row of a list at once) share blocks of records, each block one
// read of the file, never patched with records of an earlier read. A pass that reads
// the file in order reads it in larger blocks.
#include "eventlog/decode/event_record_source.h"

#include <vector>

namespace vigil {

class DayFileRecordSource : public EventRecordSource {
 public:
  // Takes `fd`, an open descriptor of the day file, and closes it when done.
  explicit DayFileRecordSource(int fd) : m_fd(fd) {}
  ~DayFileRecordSource() override;
  DayFileRecordSource(const DayFileRecordSource&) = delete;
  DayFileRecordSource& operator=(const DayFileRecordSource&) = delete;

  bool ReadRecord(uint64_t position, uint64_t pass, EventRecord& record) const override;

  // The records of a block read where the pass jumped, and the most a block grows to
  // (doubling) while the pass reads on from one block into the next.
  static constexpr size_t kBlockRecords = 64;
  static constexpr size_t kMostBlockRecords = 1024;

 private:
  // Reads the block that holds record `position` in pass `pass`; the records of an
  // earlier block are gone whatever this read gives.
  void ReadBlock(uint64_t position, uint64_t pass) const;
  bool InBlock(uint64_t position) const { return position >= m_first && position - m_first < m_count; }

  const int m_fd;
  // Records m_first to m_first + m_count - 1, as one read in pass m_pass found them in
  // the file; no block is read for a row alone.
  mutable std::vector<EventRecord> m_block;
  mutable uint64_t m_first = 0;
  mutable size_t m_count = 0;
  mutable uint64_t m_pass = 0;
};

}  // namespace vigil
