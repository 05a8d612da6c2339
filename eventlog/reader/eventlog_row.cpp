#include "eventlog/reader/eventlog_row.h"

#include <wx/datetime.h>

#include <cstring>
#include <vector>

namespace vigil {

namespace {

// The cell as an unsigned number: integer bindings by value, a binary cell by its first
// byte. False for NULL, a missing column or another binding.
bool CellNumber(const ZOdbcConnection& conn, int row, int column, uint64_t& out) {
  const ZColumn* col = conn.GetColumn(column);
  if (!col) return false;
  std::vector<uint8_t> cell(col->boundLength + 2);
  const int n = conn.GetValueByIndex(row, column, cell.data(), static_cast<uint32_t>(cell.size()));
  if (n <= 0) return false;
  auto get = [&cell](auto value) {
    std::memcpy(&value, cell.data(), sizeof value);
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

uint8_t CellByte(const ZOdbcConnection& conn, int row, const wxString& name) {
  uint64_t v = 0;
  return CellNumber(conn, row, conn.FindColumn(name), v) ? static_cast<uint8_t>(v) : 0;
}

// Writes second, minute, hour, weekday, day, month, year - 2000 from a date-time cell.
void CellTime(const ZOdbcConnection& conn, int row, const wxString& name, uint8_t* out) {
  const int column = conn.FindColumn(name);
  const ZColumn* col = conn.GetColumn(column);
  if (!col || col->cType != SQL_C_TYPE_TIMESTAMP) return;
  SQL_TIMESTAMP_STRUCT ts{};
  if (conn.GetValueByIndex(row, column, &ts, sizeof ts) != static_cast<int>(sizeof ts)) return;
  out[0] = static_cast<uint8_t>(ts.second);
  out[1] = static_cast<uint8_t>(ts.minute);
  out[2] = static_cast<uint8_t>(ts.hour);
  out[3] = EventWeekday(ts.year, ts.month, ts.day);
  out[4] = static_cast<uint8_t>(ts.day);
  out[5] = static_cast<uint8_t>(ts.month);
  out[6] = static_cast<uint8_t>(ts.year % 100);
}

}  // namespace

uint8_t EventWeekday(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return 255;
  const auto m = static_cast<wxDateTime::Month>(month - 1);
  if (day > wxDateTime::GetNumberOfDays(m, year)) return 255;
  const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), m, year);
  return static_cast<uint8_t>(date.GetWeekDay() + 1);  // wxDateTime: Sunday = 0
}

bool MapEventlogRow(const ZOdbcConnection& conn, int row, EventRecord& record,
                    uint64_t& recIndex) {
  std::memset(&record, 0, sizeof record);
  if (!CellNumber(conn, row, conn.FindColumn("REC_INDEX"), recIndex)) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  record.LOG_LEN = CellByte(conn, row, "LOG_LEN");
  record.LOG_CODE = CellByte(conn, row, "LOG_CODE");
  record.CTL_NODE = CellByte(conn, row, "CTL_NODE");
  CellTime(conn, row, "TM_EVENT", bytes + 3);

  const int bufferColumn = conn.FindColumn("LOG_BUFFER");
  if (const ZColumn* col = conn.GetColumn(bufferColumn)) {
    std::vector<uint8_t> cell(col->boundLength + 2);
    const int n = conn.GetValueByIndex(row, bufferColumn, cell.data(),
                                       static_cast<uint32_t>(cell.size()));
    if (n > 0 && col->cType == SQL_C_BINARY)
      std::memcpy(record.LOG_BUFFER, cell.data(),
                  std::min<size_t>(static_cast<size_t>(n), sizeof record.LOG_BUFFER));
  }

  CellTime(conn, row, "TM_REC", record.TM_REC);
  record.AREA_CODE = CellByte(conn, row, "AREA_CODE");
  record.LOG_IMAGE = CellByte(conn, row, "LOG_IMAGE");
  record.originMark[0] = 'r';
  record.originMark[1] = 'q';
  record.node = record.CTL_NODE;
  record.stationPrefix = record.LOG_LEN == 22 ? 0 : 100;
  record.LOG_TYPE = CellByte(conn, row, "LOG_TYPE");
  record.CTL_TYPE = CellByte(conn, row, "CTL_TYPE");
  SetRecordIndex(record, recIndex);
  return true;
}

}  // namespace vigil
