/*
 * Runs queries and transactions on a connection and turns the cells of a fetched row block into
 * typed values. ForEachRow drives a QueryStatement block by block and hands each row to a
 * callback; ReadRowsByFid adds a range check on the row's fid, and ReadNamesByFid stores names on
 * top of that. The cell readers return false and leave the output untouched when there is no
 * usable value, so a caller's default survives.
 */
#include "datastore/record_sql.h"

#include "platform/message_box.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vigil {

void ReportLastError(ZOdbcConnection& conn) { conn.ShowLastErrorOnce(MB_OK | MB_ICONERROR); }

// Reports a failed start itself, so a caller only has to return.
bool Transaction::Started() {
  if (!m_open) ReportLastError(m_conn);
  return m_open;
}

int QueryStatement::Open(const wxString& sql, uint16_t blockRows, const SqlParams& params) {
  // Releases the statement of an earlier Open, because the same handle variable is passed to the
  // next query.
  Free();
  return m_conn.OpenQueryWithUtf8Text(sql, &m_stmt, blockRows, params);
}

namespace {

// The cell's bytes (at most 16: numbers and dates) and its C type; false for NULL.
bool ReadFixedCell(const ZOdbcConnection& conn, int row, int column, uint8_t (&buf)[32],
                   int16_t& cType) {
  const ZColumn* col = conn.GetColumn(column);
  if (!col) return false;
  cType = col->cType;
  // Zeroed so that a load wider than the value returned finds zeros and not stack contents.
  std::memset(buf, 0, sizeof buf);
  return conn.GetValueByIndex(row, column, buf, sizeof buf) > 0;
}

// Copies instead of casting the pointer, which would break the alignment and aliasing rules for a
// byte buffer. T must fit into the buffer passed.
template <typename T>
T Load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

bool BlockCells::IntAt(int row, int column, int64_t& value) const {
  uint8_t buf[32];
  int16_t cType = 0;
  if (!ReadFixedCell(m_block, row, column, buf, cType)) return false;
  switch (cType) {
    case SQL_C_BIT:
    case SQL_C_UTINYINT: value = buf[0]; return true;
    // The sign matters here: the byte 0xFF is -1 in this case and 255 in the one above.
    case SQL_C_STINYINT: value = static_cast<int8_t>(buf[0]); return true;
    case SQL_C_SSHORT: value = Load<int16_t>(buf); return true;
    case SQL_C_USHORT: value = Load<uint16_t>(buf); return true;
    case SQL_C_SLONG: value = Load<int32_t>(buf); return true;
    case SQL_C_ULONG: value = Load<uint32_t>(buf); return true;
    case SQL_C_SBIGINT:
    // An unsigned value above the signed range keeps its bits and turns negative:
    // 18446744073709551615 becomes -1, and UIntAt casts it back.
    case SQL_C_UBIGINT: value = Load<int64_t>(buf); return true;
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    case SQL_C_FLOAT: value = static_cast<int64_t>(Load<float>(buf)); return true;
    case SQL_C_DOUBLE: value = static_cast<int64_t>(Load<double>(buf)); return true;
    default: return false;
  }
}

bool BlockCells::UIntAt(int row, int column, uint64_t& value) const {
  int64_t signedValue = 0;
  if (!IntAt(row, column, signedValue)) return false;
  value = static_cast<uint64_t>(signedValue);
  return true;
}

bool BlockCells::RealAt(int row, int column, double& value) const {
  uint8_t buf[32];
  int16_t cType = 0;
  if (!ReadFixedCell(m_block, row, column, buf, cType)) return false;
  switch (cType) {
    case SQL_C_FLOAT: value = Load<float>(buf); return true;
    case SQL_C_DOUBLE: value = Load<double>(buf); return true;
    // Other types go through IntAt, which fetches the cell again. Beyond 2^53 a double cannot hold
    // every integer exactly.
    default: {
      int64_t integer = 0;
      if (!IntAt(row, column, integer)) return false;
      value = static_cast<double>(integer);
      return true;
    }
  }
}

bool BlockCells::TextAt(int row, int column, wxString& value) const {
  // NULL, empty and a missing column all read as nothing (an empty GetText): none
  // changes a stored field.
  wxString text = m_block.GetText(row, column);
  if (text.empty()) return false;
  // Blanks are the text's own, as in the record files, except the padding a column of
  // fixed width adds after the text.
  const ZColumn* col = m_block.GetColumn(column);
  if (col && (col->sqlType == SQL_CHAR || col->sqlType == SQL_WCHAR)) {
    // For "ab" with two blanks after it, end is 1 and the erase starts at 2. A cell of blanks
    // alone becomes empty but still returns true, so it does replace the stored field.
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == wxString::npos ? 0 : end + 1);
  }
  value = std::move(text);
  return true;
}

bool BlockCells::BytesAt(int row, int column, uint8_t* out, uint32_t size) const {
  const ZColumn* col = m_block.GetColumn(column);
  if (!col) return false;
  std::vector<uint8_t> buf(col->boundLength + 2);
  const int n = m_block.GetValueByIndex(row, column, buf.data(), static_cast<uint32_t>(buf.size()));
  if (n <= 0) return false;
  // With a size of 8, a value of 5 bytes is followed by 3 zeros and one of 12 bytes loses its last
  // 4. Clearing only after the NULL check keeps the old contents when there is no value.
  std::memset(out, 0, size);
  std::memcpy(out, buf.data(), std::min<uint32_t>(size, static_cast<uint32_t>(n)));
  return true;
}

bool BlockCells::DateAt(int row, int column, int& year, int& month, int& day) const {
  uint8_t buf[32];
  int16_t cType = 0;
  // Only timestamp cells are accepted; their time of day is dropped.
  if (!ReadFixedCell(m_block, row, column, buf, cType) || cType != SQL_C_TYPE_TIMESTAMP)
    return false;
  const auto ts = Load<SQL_TIMESTAMP_STRUCT>(buf);
  year = ts.year;
  month = ts.month;
  day = ts.day;
  return true;
}

bool StoreAllInTransaction(ZOdbcConnection& conn, int count, const std::function<bool(int)>& store) {
  Transaction transaction(conn);
  if (!transaction.Started()) return false;
  for (int i = 0; i < count; ++i) {
    // The first failure ends the loop, and the function returns without reaching Commit. A store
    // callback has to work on this same connection for its changes to belong to the transaction.
    if (!store(i)) {
      ReportLastError(conn);
      return false;
    }
  }
  if (!transaction.Commit()) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool QueryHasRows(ZOdbcConnection& conn, const wxString& sql, bool& hasRows, const SqlParams& params) {
  QueryStatement query(conn);
  // One row per block is enough to answer the question. On failure hasRows keeps its old value, so
  // the result has to be checked first.
  if (!query.Open(sql, 1, params)) {
    ReportLastError(conn);
    return false;
  }
  hasRows = query.Rows() > 0;
  return true;
}

bool ForEachRow(ZOdbcConnection& conn, const wxString& sql, uint16_t blockRows,
                const std::function<void(const BlockCells& rows, int row)>& take, const SqlParams& params) {
  QueryStatement query(conn);
  if (!query.Open(sql, blockRows, params)) return false;
  // Open already provides the first block, so it is walked before FetchNext is asked for another.
  do {
    for (int row = 0; row < query.Rows(); ++row) take(query, row);
  } while (query.FetchNext());
  // FetchNext ends the loop both at the end of the data and on an error; this tells them apart.
  // After a failure the callback may already have taken some rows, and reporting is left to the
  // caller.
  return !conn.LastFetchFailed();
}

bool ReadRowsByFid(ZOdbcConnection& conn, const wxString& sql, int count,
                   const std::function<void(const BlockCells& rows, int row, int fid)>& take,
                   const SqlParams& params, bool* anyRow) {
  if (anyRow) *anyRow = false;
  // Clamped before the cast to 16 bits; a count of 0 still asks for blocks of one row.
  const auto blockRows = static_cast<uint16_t>(std::clamp<int>(count, 1, ZOdbcConnection::kMaxBlockRows));
  const bool read = ForEachRow(
      conn, sql, blockRows,
      [&](const BlockCells& rows, int row) {
        // Set before the fid is checked, so a table whose rows are all out of range still counts
        // as having rows.
        if (anyRow) *anyRow = true;
        int64_t fid = -1;
        // Callbacks may use fid as an array index because of this check: with a count of 10, fid 9
        // passes and 10 is skipped. A row without a readable fid keeps -1 and is skipped too.
        if (rows.Int(row, "fid", fid) && fid >= 0 && fid < count) take(rows, row, int(fid));
      },
      params);
  if (!read) ReportLastError(conn);
  return read;
}

bool ReadNamesByFid(ZOdbcConnection& conn, const wxString& sql, char16_t* names, int count, size_t chars,
                    bool* anyRow) {
  return ReadRowsByFid(
      conn, sql, count,
      [&](const BlockCells& rows, int row, int fid) {
        // An empty or NULL name empties its entry: the stored row wins over what the
        // entry held before (a name file's name at the start-up).
        wxString name;
        rows.Text(row, "Name", name);
        // Entry fid starts at fid * chars, so fid 3 with 32 units begins at unit 96. If a fid
        // comes twice the later row wins; entries without a row keep their name.
        StoreU16Field(names + size_t(fid) * chars, chars, name);
      },
      {}, anyRow);
}

}  // namespace vigil
