#include "eventlog/reader/event_reader.h"

#include "eventlog/reader/day_file_record_source.h"
#include "eventlog/reader/eventlog_row.h"
#include "platform/profile.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

namespace {

constexpr uint64_t kRecordSize = sizeof(EventRecord);
constexpr uint16_t kListBlockRows = 1000;
// Records read from a day file per call: 102,400 bytes (below the size the C library maps
// apart, so a reader's block comes from the heap).
constexpr size_t kFileBlockRecords = 1024;

uint8_t Byte(int v) { return static_cast<uint8_t>(v); }

}  // namespace

void CopyEventPayload(EventRecord& record) {
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  std::memmove(bytes + 56, bytes + 21, 10);
}

CEventReader::CEventReader(int dbMode, EventRecord& buffer)
    : m_dbMode(dbMode), m_record(buffer) {
  m_folder = AppProfile().GetProfileString("Files", "Server");
  const wxDateTime now = wxDateTime::Now();
  m_startYear = m_endYear = static_cast<uint16_t>(now.GetYear());
  m_startMonth = m_endMonth = Byte(now.GetMonth() + 1);
  m_startDay = m_endDay = Byte(now.GetDay());
  m_startHour = m_endHour = Byte(now.GetHour());
  m_startMinute = m_endMinute = Byte(now.GetMinute());
  m_startSecond = 0;
  m_endSecond = 59;
}

CEventReader::CEventReader(int dbMode, EventRecord& buffer, int startYear,
                           int startMonth, int startDay, int startHour, int startMinute,
                           int endYear, int endMonth, int endDay, int endHour, int endMinute)
    : m_dbMode(dbMode), m_record(buffer) {
  m_folder = AppProfile().GetProfileString("Files", "Server");
  m_startYear = static_cast<uint16_t>(startYear);
  m_startMonth = Byte(startMonth);
  m_startDay = Byte(startDay);
  m_startHour = Byte(startHour);
  m_startMinute = Byte(startMinute);
  m_startSecond = 0;
  m_endYear = static_cast<uint16_t>(endYear);
  m_endMonth = Byte(endMonth);
  m_endDay = Byte(endDay);
  m_endHour = Byte(endHour);
  m_endMinute = Byte(endMinute);
  m_endSecond = 59;
}

CEventReader::~CEventReader() {
  ClearList();
  CloseDayFile();
}

void CEventReader::ClearList() {
  m_indexes.clear();
  m_indexes.shrink_to_fit();
  m_position = 0;
}

void CEventReader::SetDateRange(int startYear, int startMonth, int startDay, int endYear,
                                int endMonth, int endDay) {
  m_startYear = static_cast<uint16_t>(startYear);
  m_startMonth = Byte(startMonth);
  m_startDay = Byte(startDay);
  m_startHour = m_startMinute = m_startSecond = 0;
  m_endYear = static_cast<uint16_t>(endYear);
  m_endMonth = Byte(endMonth);
  m_endDay = Byte(endDay);
  m_endHour = 23;
  m_endMinute = m_endSecond = 59;
  m_cursor = 0;
  ClearList();
  DropBlock();
}

void CEventReader::SetTimeOfDay(int startHour, int startMinute, int startSecond, int endHour,
                                int endMinute, int endSecond) {
  m_startHour = Byte(startHour);
  m_startMinute = Byte(startMinute);
  m_startSecond = Byte(startSecond);
  m_endHour = Byte(endHour);
  m_endMinute = Byte(endMinute);
  m_endSecond = Byte(endSecond);
}

int CEventReader::ReadNext(ZOdbcConnection& conn) {
  const int read = m_dbMode == 0 ? ReadFileRecord() : ReadSqlRecord(conn);
  if (read) CopyEventPayload(m_record);
  return read;
}

int CEventReader::ReadFileRecord() {
  const uint32_t key = uint32_t(m_startYear) << 16 | uint32_t(m_startMonth) << 8 | m_startDay;
  if (m_dayFile.empty() || key != m_dayFileKey) {
    const wxString path =
        m_folder + wxString::Format("%04d%02d%02d.msg", int(m_startYear), int(m_startMonth),
                                    int(m_startDay));
    CloseDayFile();
    DropBlock();
    m_dayFile = static_cast<const char*>(path.fn_str());
    m_dayFileKey = key;
  }
  const bool inBlock = m_cursor >= m_blockFirst && m_cursor - m_blockFirst < m_blockCount;
  if (!inBlock && (m_cursor > (UINT64_MAX / kRecordSize) - 1 || !ReadFileBlock())) {
    // No record: the buffer holds none either.
    std::memset(&m_record, 0, sizeof m_record);
    return 0;
  }
  m_record = m_block[static_cast<size_t>(m_cursor - m_blockFirst)];
  SetRecordIndex(m_record, m_cursor);
  ++m_cursor;
  return 1;
}

bool CEventReader::OpenDayFile() {
  if (m_fd >= 0) return true;
  m_fd = ::open(m_dayFile.c_str(), O_RDONLY | O_CLOEXEC);
  return m_fd >= 0;
}

void CEventReader::CloseDayFile() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_place = EventRecordPlace{};
}

const EventRecordPlace& CEventReader::PlaceOfRecord() {
  static const EventRecordPlace none;
  if (m_dbMode != 0 || m_fd < 0 || m_cursor == 0) return none;
  if (!m_place.source) {
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return none;
    m_place.source = std::make_shared<DayFileRecordSource>(fd);
  }
  // The cursor has moved past the record just read.
  m_place.position = m_cursor - 1;
  return m_place;
}

bool CEventReader::DayFileReplaced() const {
  struct stat open {}, named {};
  if (::fstat(m_fd, &open) != 0 || ::stat(m_dayFile.c_str(), &named) != 0) return false;
  return open.st_ino != named.st_ino || open.st_dev != named.st_dev;
}

bool CEventReader::ReadFileBlock() {
  DropBlock();
  // Only records whose 100 bytes are all in the file are read: one the server is still
  // appending waits for a later read, and the cursor stays before it. At the end of
  // the file the path is looked at again, so a day file replaced since it was opened is
  // read from then on.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!OpenDayFile()) return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return false;
    const uint64_t complete = static_cast<uint64_t>(st.st_size) / kRecordSize;
    if (m_cursor < complete) {
      const size_t count =
          static_cast<size_t>(std::min<uint64_t>(complete - m_cursor, kFileBlockRecords));
      if (m_block.size() < kFileBlockRecords) m_block.resize(kFileBlockRecords);
      const ssize_t n = ::pread(m_fd, m_block.data(), count * kRecordSize,
                                static_cast<off_t>(m_cursor * kRecordSize));
      if (n < static_cast<ssize_t>(kRecordSize)) return false;
      m_blockFirst = m_cursor;
      m_blockCount = static_cast<size_t>(n) / kRecordSize;
      return true;
    }
    if (attempt > 0 || !DayFileReplaced()) return false;
    CloseDayFile();
  }
  return false;
}

bool CEventReader::ListWindow(ZOdbcConnection& conn) {
  // Only numbers of the reader go into the text; the same text serves both dialects.
  const wxString sql = wxString::Format(
      "SELECT REC_INDEX FROM Eventlog WHERE TM_EVENT >= '%04d-%02d-%02d %02d:%02d:%02d' AND "
      "TM_EVENT <= '%04d-%02d-%02d %02d:%02d:%02d' AND REC_INDEX > %llu ORDER BY %s;",
      int(m_startYear), int(m_startMonth), int(m_startDay), int(m_startHour),
      int(m_startMinute), int(m_startSecond), int(m_endYear), int(m_endMonth), int(m_endDay),
      int(m_endHour), int(m_endMinute), int(m_endSecond),
      static_cast<unsigned long long>(m_cursor),
      m_byIndex ? "REC_INDEX" : "TM_EVENT,REC_INDEX");
  if (!conn.OpenQuery(sql, &m_stmt, kListBlockRows)) {
    conn.FreeStatement(&m_stmt);
    return false;
  }
  const int column = conn.FindColumn("REC_INDEX");
  do {
    for (int row = 0; row < conn.GetFetchedRowCount(); ++row) {
      uint64_t index = 0;
      if (conn.GetValueByIndex(row, column, &index, sizeof index) == sizeof index)
        m_indexes.push_back(index);
    }
  } while (conn.FetchNext(&m_stmt));
  conn.FreeStatement(&m_stmt);
  m_position = 0;
  return true;
}

bool CEventReader::ReadNewRows(ZOdbcConnection& conn) {
  m_newRows.clear();
  m_newPosition = 0;
  // One range query a block: the rows above the cursor in REC_INDEX order, at most a
  // block of them (so a reader that stops early has read few it did not hand out), all
  // mapped before the statement is freed, which leaves the connection free for what the
  // caller runs between reads. Only numbers of the reader go into the text.
  const bool top = conn.m_nEngine == ZOdbcConnection::kEngineMSSQL;
  const wxString sql = wxString::Format(
      "SELECT %s* FROM Eventlog WHERE TM_EVENT >= '%04d-%02d-%02d %02d:%02d:%02d' AND "
      "TM_EVENT <= '%04d-%02d-%02d %02d:%02d:%02d' AND REC_INDEX > %llu ORDER BY REC_INDEX%s;",
      top ? wxString::Format("TOP %u ", unsigned(kListBlockRows)) : wxString(), int(m_startYear),
      int(m_startMonth), int(m_startDay), int(m_startHour), int(m_startMinute), int(m_startSecond),
      int(m_endYear), int(m_endMonth), int(m_endDay), int(m_endHour), int(m_endMinute),
      int(m_endSecond), static_cast<unsigned long long>(m_cursor),
      top ? wxString() : wxString::Format(" LIMIT %u", unsigned(kListBlockRows)));
  if (!conn.OpenQuery(sql, &m_stmt, kListBlockRows)) {
    conn.FreeStatement(&m_stmt);
    return false;
  }
  m_newRows.resize(static_cast<size_t>(conn.GetFetchedRowCount()));
  const EventlogColumns columns(conn);
  size_t mapped = 0;
  for (int row = 0; row < conn.GetFetchedRowCount(); ++row) {
    uint64_t index = 0;
    if (MapEventlogRow(conn, columns, row, m_newRows[mapped], index)) ++mapped;
  }
  m_newRows.resize(mapped);
  conn.FreeStatement(&m_stmt);
  return mapped > 0;
}

int CEventReader::ReadNewSqlRecord(ZOdbcConnection& conn) {
  if (m_newPosition >= m_newRows.size() && !ReadNewRows(conn)) {
    std::memset(&m_record, 0, sizeof m_record);
    return 0;
  }
  m_record = m_newRows[m_newPosition++];
  // Rows come in REC_INDEX order, so the cursor is the highest index handed out.
  m_cursor = GetRecordIndex(m_record);
  return 1;
}

int CEventReader::ReadSqlRecord(ZOdbcConnection& conn) {
  if (m_byIndex) return ReadNewSqlRecord(conn);
  if (m_indexes.empty()) {
    if (!ListWindow(conn) || m_indexes.empty()) {
      ClearList();
      std::memset(&m_record, 0, sizeof m_record);
      return 0;
    }
  }
  if (m_position >= m_indexes.size()) {
    // Every listed index has been read: the next call lists the window again from the
    // cursor, which is how a live reader sees new rows.
    ClearList();
    std::memset(&m_record, 0, sizeof m_record);
    return 0;
  }
  const uint64_t index = m_indexes[m_position++];
  const wxString sql = wxString::Format("SELECT * FROM Eventlog WHERE REC_INDEX = %llu ;",
                                        static_cast<unsigned long long>(index));
  std::memset(&m_record, 0, sizeof m_record);
  if (!conn.OpenQuery(sql, &m_stmt, 1) || conn.GetFetchedRowCount() < 1) {
    conn.FreeStatement(&m_stmt);
    return 0;
  }
  uint64_t recIndex = 0;
  const bool mapped = MapEventlogRow(conn, 0, m_record, recIndex);
  conn.FreeStatement(&m_stmt);
  if (!mapped) return 0;
  // The cursor is the highest index returned, so a later listing "after the cursor"
  // never brings back a row this reader has already given out.
  if (recIndex > m_cursor) m_cursor = recIndex;
  return 1;
}

}  // namespace vigil
