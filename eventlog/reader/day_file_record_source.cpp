#include "eventlog/reader/day_file_record_source.h"

#include "eventlog/reader/event_reader.h"

#include <unistd.h>

namespace vigil {

DayFileRecordSource::~DayFileRecordSource() {
  if (m_fd >= 0) ::close(m_fd);
}

namespace {

constexpr size_t kBlockRecords = 64;

}  // namespace

bool DayFileRecordSource::ReadRecord(uint64_t position, EventRecord& record) const {
  constexpr uint64_t size = sizeof(EventRecord);
  if (m_fd < 0 || position > uint64_t(INT64_MAX) / size - kBlockRecords) return false;
  if (position < m_first || position - m_first >= m_count) {
    // The block that holds the record; a file cut short gives what it still holds.
    m_block.resize(kBlockRecords);
    m_first = position / kBlockRecords * kBlockRecords;
    const ssize_t got =
        ::pread(m_fd, m_block.data(), kBlockRecords * size, static_cast<off_t>(m_first * size));
    m_count = got > 0 ? size_t(got) / size : 0;
    if (position - m_first >= m_count) return false;
  }
  record = m_block[size_t(position - m_first)];
  // As the reader hands a record out.
  SetRecordIndex(record, position);
  CopyEventPayload(record);
  return true;
}

}  // namespace vigil
