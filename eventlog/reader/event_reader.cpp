#include "eventlog/reader/event_reader.h"

#include "eventlog/reader/day_file_record_source.h"
#include "eventlog/reader/eventlog_row.h"
#include "datastore/odbc/odbc_outage.h"
#include "platform/profile.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

namespace {

constexpr uint64_t kRecordSize = sizeof(EventRecord);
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

CEventReader::~CEventReader() { CloseDayFile(); }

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
  m_blockCount = 0;
  m_gaps.Clear();
  m_gapsReadAbove = 0;
  DropSqlRows();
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
  m_failed = false;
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
    m_blockCount = 0;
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
  m_blockCount = 0;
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

wxString CEventReader::FailureText(const ZOdbcConnection& conn) const {
  return wxString::Format("The events of %04d-%02d-%02d could not all be read from the database:\n",
                          int(m_startYear), int(m_startMonth), int(m_startDay)) +
         PlainDiagnostics(conn.m_strLastError);
}

EventBlockRequest CEventReader::WindowRequest() const {
  EventBlockRequest r;
  r.start = {m_startYear, m_startMonth, m_startDay, m_startHour, m_startMinute, m_startSecond};
  r.end = {m_endYear, m_endMonth, m_endDay, m_endHour, m_endMinute, m_endSecond};
  r.above = m_cursor;
  r.byIndex = m_byIndex;
  return r;
}

bool CEventReader::Fail() {
  m_failed = true;
  m_sqlRows.clear();
  m_sqlNext = 0;
  return false;
}

bool CEventReader::ReadSqlBlock(ZOdbcConnection& conn, const wxString& sql, EventRowPosition* last,
                                std::vector<std::optional<EventMoment>>* moments) {
  m_sqlRows.clear();
  if (moments) moments->clear();
  m_sqlNext = 0;
  m_sqlFromGaps = false;
  ++m_blockSerial;
  if (!conn.OpenQuery(sql, &m_stmt, ZOdbcConnection::kMaxBlockRows)) {
    conn.FreeStatement(&m_stmt);
    return Fail();
  }
  const EventlogColumns columns(conn);
  bool mapped = true;
  bool fetched = true;
  uint64_t index = 0;
  do {
    const int rows = conn.GetFetchedRowCount();
    if (rows == 0) break;
    const size_t first = m_sqlRows.size();
    m_sqlRows.resize(first + static_cast<size_t>(rows));
    for (int row = 0; row < rows && mapped; ++row) {
      mapped = MapEventlogRow(conn, columns, row, m_sqlRows[first + static_cast<size_t>(row)], index);
      if (moments) {
        EventMoment moment;
        moments->push_back(EventlogRowMoment(conn, columns, row, moment) ? std::optional(moment) : std::nullopt);
      }
    }
    // A pass goes on after the block's last row, so it needs that row's time as well.
    if (mapped && last) {
      mapped = EventlogRowMoment(conn, columns, rows - 1, last->time);
      last->index = index;
    }
    if (!mapped) break;
    fetched = conn.FetchNext(&m_stmt) || !conn.LastFetchFailed();
  } while (fetched);
  conn.FreeStatement(&m_stmt);
  if (!mapped)
    conn.m_strLastError =
        "\t\tHY000:A row of Eventlog has no REC_INDEX or TM_EVENT that the reader can read\n";
  if (!mapped || !fetched) return Fail();
  return true;
}

bool CEventReader::ReadNewRows(ZOdbcConnection& conn) {
  // The rows above the cursor in REC_INDEX order, at most a block of them, so a reader
  // that stops early has read few it did not hand out.
  const EventBlockRequest request = WindowRequest();
  if (!ReadSqlBlock(conn, EventBlockSql(conn.m_nEngine, request), nullptr)) return false;
  m_lastBlockShort = m_sqlRows.size() < request.rows;
  return !m_sqlRows.empty();
}

bool CEventReader::ReadGapRows(ZOdbcConnection& conn) {
  m_gaps.Expire(EventIndexGaps::Clock::now(), m_cursor);
  std::vector<EventIndexRange> ranges = m_gaps.QueryRanges(m_gapsReadAbove, EventIndexGaps::kMaxQueryRanges);
  if (ranges.empty() && m_gapsReadAbove > 0) {
    m_gapsReadAbove = 0;
    ranges = m_gaps.QueryRanges(0, EventIndexGaps::kMaxQueryRanges);
  }
  if (ranges.empty()) return false;
  // The rows stored at the indexes passed over, whatever their day: those of the window
  // that are still missing came late and are handed out; the others (rows of other
  // days, or of the window's day outside its hours) are stored and will never be the
  // window's, so they are no longer asked for. What is left is missing: rows not yet
  // committed, or rolled back.
  std::vector<std::optional<EventMoment>> moments;
  const unsigned limit = kEventBlockRows;
  if (!ReadSqlBlock(conn, EventRangesSql(conn.m_nEngine, ranges, limit), nullptr, &moments)) return false;
  // A full block read the lowest of the ranges only: the next round reads on above it.
  m_gapsReadAbove = m_sqlRows.size() >= limit ? GetRecordIndex(m_sqlRows.back()) : 0;
  const EventBlockRequest window = WindowRequest();
  const auto inWindow = [&window](const EventMoment& t) {
    const auto key = [](const EventMoment& m) { return std::tie(m.year, m.month, m.day, m.hour, m.minute, m.second); };
    return key(window.start) <= key(t) && key(t) <= key(window.end);
  };
  std::vector<uint64_t> outside;
  std::vector<size_t> late;
  for (size_t i = 0; i < m_sqlRows.size(); ++i) {
    const uint64_t index = GetRecordIndex(m_sqlRows[i]);
    // A row between runs that a joined range read was handed out before.
    if (!m_gaps.Contains(index)) continue;
    if (moments[i] && inWindow(*moments[i])) {
      late.push_back(i);
    } else {
      outside.push_back(index);
    }
  }
  m_gaps.RemoveAll(outside);
  if (!m_byIndex)
    std::stable_sort(late.begin(), late.end(), [&](size_t a, size_t b) {
      const EventMoment &x = *moments[a], &y = *moments[b];
      return std::tie(x.year, x.month, x.day, x.hour, x.minute, x.second) <
             std::tie(y.year, y.month, y.day, y.hour, y.minute, y.second);
    });
  std::vector<EventRecord> rows;
  rows.reserve(late.size());
  for (size_t i : late) rows.push_back(m_sqlRows[i]);
  m_sqlRows.swap(rows);
  m_sqlFromGaps = !m_sqlRows.empty();
  return m_sqlFromGaps;
}

void CEventReader::NotePassGaps() {
  if (!m_pass || m_passIndexes.empty()) return;
  std::sort(m_passIndexes.begin(), m_passIndexes.end());
  // Below the pass's first cursor lie the rows of earlier passes. A pass from 0 passed
  // over what lies below its lowest row: rows of earlier days, and maybe a row of the
  // window's day committed late, the day's first.
  uint64_t handled = m_pass->above;
  const auto now = EventIndexGaps::Clock::now();
  for (const uint64_t index : m_passIndexes) {
    if (index > handled + 1) m_gaps.Add(handled + 1, index - 1, now);
    handled = std::max(handled, index);
  }
}

bool CEventReader::BeginPass(ZOdbcConnection& conn) {
  // The pass reads the rows stored when it begins, as one listing of the window would:
  // a row stored meanwhile waits for the next pass, even one of a time the pass has not
  // reached yet, so that the cursor (the highest index handed out) never passes over a
  // row no pass has read.
  if (!conn.OpenQuery(EventCeilingSql(), &m_stmt, 1)) {
    conn.FreeStatement(&m_stmt);
    return Fail();
  }
  unsigned long long ceiling = 0;
  const bool stored = conn.GetFetchedRowCount() > 0 && conn.GetText(0, 0).ToULongLong(&ceiling);
  conn.FreeStatement(&m_stmt);
  if (!stored || ceiling <= m_cursor) return false;
  m_pass = WindowRequest();
  m_pass->ceiling = ceiling;
  m_passLastBlock = false;
  return true;
}

bool CEventReader::ReadPassBlock(ZOdbcConnection& conn) {
  if (m_pass && m_passLastBlock) {
    // Every row of the pass has been handed out: the next call begins a new pass from
    // the cursor, which is how a reader kept between calls sees new rows.
    NotePassGaps();
    DropSqlRows();
    return false;
  }
  if (!m_pass && !BeginPass(conn)) return false;
  EventRowPosition last;
  if (!ReadSqlBlock(conn, EventBlockSql(conn.m_nEngine, *m_pass), &last)) return false;
  m_passLastBlock = m_sqlRows.size() < m_pass->rows;
  if (m_sqlRows.empty()) {
    NotePassGaps();
    DropSqlRows();
    return false;
  }
  m_pass->after = last;
  return true;
}

bool CEventReader::ReadSqlRows(ZOdbcConnection& conn) {
  // A round begins with the rows committed late among the indexes passed over.
  if (!m_gapsAsked) {
    m_gapsAsked = true;
    if (ReadGapRows(conn)) return true;
    if (m_failed) return false;
  }
  if (m_byIndex && m_lastBlockShort) {
    // The last block held every row there was when it was read: the round ends without
    // a query that would find none.
    m_lastBlockShort = false;
    return false;
  }
  return m_byIndex ? ReadNewRows(conn) : ReadPassBlock(conn);
}

int CEventReader::ReadSqlRecord(ZOdbcConnection& conn) {
  if (m_sqlNext >= m_sqlRows.size() && !ReadSqlRows(conn)) {
    std::memset(&m_record, 0, sizeof m_record);
    // The round is over; the next begins with the gaps and a query for new rows.
    m_gapsAsked = false;
    m_lastBlockShort = false;
    return 0;
  }
  m_record = m_sqlRows[m_sqlNext++];
  const uint64_t index = GetRecordIndex(m_record);
  if (m_sqlFromGaps) {
    m_gaps.Remove(index);
  } else if (m_byIndex) {
    // From a cursor of 0 the indexes below the first row are passed over: the day's
    // first row may yet be committed there.
    if (index > m_cursor + 1)
      m_gaps.Add(m_cursor + 1, index - 1, EventIndexGaps::Clock::now());
  } else {
    m_passIndexes.push_back(index);
  }
  // The cursor is the highest index returned, so a later pass "after the cursor" never
  // brings back a row this reader has already given out.
  m_cursor = std::max(m_cursor, index);
  return 1;
}

}  // namespace vigil
