#include "eventlog/reader/day_file_record_source.h"

#include "eventlog/reader/event_reader.h"

#include <unistd.h>

#include <algorithm>

namespace vigil {

DayFileRecordSource::~DayFileRecordSource() {
  if (m_fd >= 0) ::close(m_fd);
}

void DayFileRecordSource::ReadBlock(uint64_t position, uint64_t pass) const {
  constexpr uint64_t size = sizeof(EventRecord);
  const bool onward = pass == m_pass && m_count > 0 && position == m_first + m_count;
  const size_t records = onward ? std::min(2 * m_block.size(), kMostBlockRecords) : kBlockRecords;
  if (m_block.size() != records) m_block.resize(records);
  m_first = onward ? position : position / kBlockRecords * kBlockRecords;
  m_count = 0;
  m_pass = pass;
  // A file cut short gives what it still holds; a record it holds only in part is not
  // in the block.
  const ssize_t got = ::pread(m_fd, m_block.data(), records * size, static_cast<off_t>(m_first * size));
  if (got > 0) m_count = size_t(got) / size;
}

bool DayFileRecordSource::ReadRecord(uint64_t position, uint64_t pass, EventRecord& record) const {
  constexpr uint64_t size = sizeof(EventRecord);
  if (m_fd < 0 || position > uint64_t(INT64_MAX) / size - kMostBlockRecords) return false;
  if (pass == 0) {
    // A row alone: its own record, whole, from the file as it is now.
    if (::pread(m_fd, &record, size, static_cast<off_t>(position * size)) != ssize_t(size)) return false;
  } else {
    if (pass != m_pass || !InBlock(position)) {
      ReadBlock(position, pass);
      if (!InBlock(position)) return false;
    }
    record = m_block[size_t(position - m_first)];
  }
  // As the reader hands a record out.
  SetRecordIndex(record, position);
  CopyEventPayload(record);
  return true;
}

}  // namespace vigil
