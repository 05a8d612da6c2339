#pragma once
// A day file read again record by record, through a descriptor of its own: a day file
// replaced under the name since is still the one whose records the list shows. Records
// are read a block at a time, since the rows asked for come in runs (a screenful, every
// row of a save or a sort).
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

  bool ReadRecord(uint64_t position, EventRecord& record) const override;

 private:
  const int m_fd;
  // Records m_first to m_first + m_count - 1, as read from the file.
  mutable std::vector<EventRecord> m_block;
  mutable uint64_t m_first = 0;
  mutable size_t m_count = 0;
};

}  // namespace vigil
