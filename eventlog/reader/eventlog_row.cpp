/*
 * Turns rows of a fetched ODBC block into the 100-byte EventRecord layout that day files hold, so
 * the reader's callers see one format. EventlogColumns finds the columns by name once, and the row
 * mapping then reads cells by position through small helpers that check the binding before they
 * interpret bytes. The connection's current block must still be in place while a row is mapped.
 * Only an unreadable REC_INDEX fails a row; other unreadable cells leave zeros. The payload copy
 * that ReadNext makes is not done here.
 */
#include "eventlog/reader/eventlog_row.h"

#include "platform/calendar_date.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

// A copy of one cell of the block: on the stack when its binding is a few bytes, as
// every column the mapping reads is, else on the heap.
class CellCopy {
 public:
  // Copies the cell; its length, 0 for NULL or an empty value.
  int Read(const ZOdbcConnection& conn, int row, int column, const ZColumn& col) {
    uint32_t size = sizeof m_small;
    m_data = m_small;
    // The two spare bytes count towards the limit: a bound length of 62 still fits the 64-byte
    // array, 63 goes to the heap.
    if (col.boundLength + 2 > sizeof m_small) {
      m_large.resize(col.boundLength + 2);
      m_data = m_large.data();
      size = static_cast<uint32_t>(m_large.size());
    }
    return conn.GetValueByIndex(row, column, m_data, size);
  }
  const uint8_t* Data() const { return m_data; }

 private:
  uint8_t m_small[64];
  std::vector<uint8_t> m_large;
  // Points into this object or its vector, so what Data() returns lasts only as long as the
  // CellCopy and until its next Read.
  uint8_t* m_data = m_small;
};

// The cell as an unsigned number: integer bindings by value, a binary cell by its first
// byte. False for NULL, a missing column or another binding.
bool CellNumber(const ZOdbcConnection& conn, int row, int column, uint64_t& out) {
  const ZColumn* col = conn.GetColumn(column);
  if (!col) return false;
  CellCopy copy;
  if (copy.Read(conn, row, column, *col) <= 0) return false;
  const uint8_t* cell = copy.Data();
  // The argument only picks the width; memcpy avoids an unaligned read from the byte buffer.
  auto get = [cell](auto value) {
    std::memcpy(&value, cell, sizeof value);
    return value;
  };
  switch (col->cType) {
    case SQL_C_BIT:
    case SQL_C_UTINYINT:
    case SQL_C_STINYINT:
    case SQL_C_BINARY:
      out = cell[0];
      return true;
    case SQL_C_USHORT:
    case SQL_C_SSHORT:
      out = get(uint16_t());
      return true;
    case SQL_C_ULONG:
    case SQL_C_SLONG:
      // Signed bindings are not sign-extended: a stored -1 comes out as 4294967295 here.
      out = get(uint32_t());
      return true;
    case SQL_C_UBIGINT:
    case SQL_C_SBIGINT:
      out = get(uint64_t());
      return true;
    default:
      return false;
  }
}

// NULL and unreadable cells become 0, and a wider number keeps its low byte, so 300 gives 44.
uint8_t CellByte(const ZOdbcConnection& conn, int row, int column) {
  uint64_t v = 0;
  return CellNumber(conn, row, column, v) ? static_cast<uint8_t>(v) : 0;
}

bool CellTimestamp(const ZOdbcConnection& conn, int row, int column, SQL_TIMESTAMP_STRUCT& ts) {
  const ZColumn* col = conn.GetColumn(column);
  return col && col->cType == SQL_C_TYPE_TIMESTAMP &&
         conn.GetValueByIndex(row, column, &ts, sizeof ts) == static_cast<int>(sizeof ts);
}

// Writes second, minute, hour, weekday, day, month, year - 2000 from a date-time cell.
void CellTime(const ZOdbcConnection& conn, int row, int column, uint8_t* out) {
  SQL_TIMESTAMP_STRUCT ts{};
  // The output stays untouched, so the zeros the caller put there stand for a missing time.
  if (!CellTimestamp(conn, row, column, ts)) return;
  out[0] = static_cast<uint8_t>(ts.second);
  out[1] = static_cast<uint8_t>(ts.minute);
  out[2] = static_cast<uint8_t>(ts.hour);
  out[3] = EventWeekday(ts.year, ts.month, ts.day);
  out[4] = static_cast<uint8_t>(ts.day);
  out[5] = static_cast<uint8_t>(ts.month);
  out[6] = static_cast<uint8_t>(ts.year % 100);
}

}  // namespace

bool EventlogRowMoment(const ZOdbcConnection& conn, const EventlogColumns& columns, int row,
                       EventMoment& moment) {
  SQL_TIMESTAMP_STRUCT ts{};
  if (!CellTimestamp(conn, row, columns.tmEvent, ts)) return false;
  moment = {ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
  return true;
}

// Returns 1 for Sunday to 7 for Saturday, or 255 for a date that does not exist. January and
// February count with the year before, which puts the leap day at the end of the counted year. For
// 2024-01-01, y is 2023 and the sum 2023 + 505 - 20 + 5 + 0 + 1 = 2514; modulo 7 that is 1, plus 1
// gives 2, Monday.
uint8_t EventWeekday(int year, int month, int day) {
  // Gregorian calendar, counted without a date object: every mapped row needs two.
  if (year < 1 || !DateExists(year, month, day)) return 255;
  static const int kMonthShift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = month < 3 ? year - 1 : year;
  return static_cast<uint8_t>((y + y / 4 - y / 100 + y / 400 + kMonthShift[month - 1] + day) % 7 + 1);
}

EventlogColumns::EventlogColumns(const ZOdbcConnection& conn)
    : recIndex(conn.FindColumn("REC_INDEX")),
      logLen(conn.FindColumn("LOG_LEN")),
      logCode(conn.FindColumn("LOG_CODE")),
      ctlNode(conn.FindColumn("CTL_NODE")),
      tmEvent(conn.FindColumn("TM_EVENT")),
      logBuffer(conn.FindColumn("LOG_BUFFER")),
      tmRec(conn.FindColumn("TM_REC")),
      areaCode(conn.FindColumn("AREA_CODE")),
      logImage(conn.FindColumn("LOG_IMAGE")),
      logType(conn.FindColumn("LOG_TYPE")),
      ctlType(conn.FindColumn("CTL_TYPE")) {}

// Looks all the column names up again on each call; a loop over a block should build
// EventlogColumns once and use the other overload.
bool MapEventlogRow(const ZOdbcConnection& conn, int row, EventRecord& record,
                    uint64_t& recIndex) {
  return MapEventlogRow(conn, EventlogColumns(conn), row, record, recIndex);
}

bool MapEventlogRow(const ZOdbcConnection& conn, const EventlogColumns& columns, int row,
                    EventRecord& record, uint64_t& recIndex) {
  // Must come before the cells are read, since the helpers skip what they cannot read.
  std::memset(&record, 0, sizeof record);
  if (!CellNumber(conn, row, columns.recIndex, recIndex)) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  record.LOG_LEN = CellByte(conn, row, columns.logLen);
  record.LOG_CODE = CellByte(conn, row, columns.logCode);
  record.CTL_NODE = CellByte(conn, row, columns.ctlNode);
  CellTime(conn, row, columns.tmEvent, bytes + 3);

  if (const ZColumn* col = conn.GetColumn(columns.logBuffer); col && col->cType == SQL_C_BINARY) {
    CellCopy cell;
    const int n = cell.Read(conn, row, columns.logBuffer, *col);
    if (n > 0)
      std::memcpy(record.LOG_BUFFER, cell.Data(), std::min<size_t>(static_cast<size_t>(n), sizeof record.LOG_BUFFER));
  }

  CellTime(conn, row, columns.tmRec, record.TM_REC);
  record.AREA_CODE = CellByte(conn, row, columns.areaCode);
  record.LOG_IMAGE = CellByte(conn, row, columns.logImage);
  record.originMark[0] = 'r';
  record.originMark[1] = 'q';
  record.node = record.CTL_NODE;
  // Needs LOG_LEN set above; a NULL length, mapped to 0, gives 100 too.
  record.stationPrefix = record.LOG_LEN == 22 ? 0 : 100;
  record.LOG_TYPE = CellByte(conn, row, columns.logType);
  record.CTL_TYPE = CellByte(conn, row, columns.ctlType);
  SetRecordIndex(record, recIndex);
  return true;
}

}  // namespace vigil
