// Result blocks of ZOdbcConnection: prepare, describe and bind every column row-wise
// into one buffer, fetch blocks of rows, read cells in place.
//
// Row layout: the columns follow each other in result order; each takes its bound
// length, padded so that the length/indicator word after it (an SQLLEN, 8 bytes here)
// is aligned. The row size is the sum rounded as (size & ~15) + 16.
#include "datastore/odbc/odbc_connection.h"

#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace vigil {

namespace {

// SQL_SUCCESS_WITH_INFO passes, so a fetch that merely cut a value short still succeeds.
// SQL_NO_DATA does not pass; callers test for it separately.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Rounds up to a multiple of alignment: with 8, 13 becomes 16 and 16 stays 16. The alignment must
// not be zero.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// C type and bound length for a column; false for a type that cannot be bound.
bool BindingFor(SQLSMALLINT sqlType, SQLULEN columnSize, bool isUnsigned, int16_t& cType,
                uint64_t& bound) {
  // The bound length is in bytes and includes the terminator for text: a width of 20 takes 21
  // bytes as SQL_C_CHAR and 42 as SQL_C_WCHAR. GetValueByIndex subtracts the terminator again, so
  // the two must agree.
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
      cType = SQL_C_CHAR;
      bound = uint64_t(columnSize) + 1;
      return true;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      cType = SQL_C_WCHAR;
      bound = (uint64_t(columnSize) + 1) * 2;
      return true;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    case -150:  // SQL Server sql_variant
      cType = SQL_C_BINARY;
      // Binary data has no terminator, so the whole bound length is usable.
      bound = columnSize;
      return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      // As text: digits, sign, decimal point and terminator.
      cType = SQL_C_CHAR;
      // A DECIMAL(10,2) takes 13 bytes: ten digits and three more.
      bound = uint64_t(columnSize) + 3;
      return true;
    case SQL_BIT:
      cType = SQL_C_BIT;
      bound = 1;
      return true;
    // Integers keep the column's signedness so that every stored value reads back
    // with its bits unchanged (an unsigned BIGINT above 2^63 included).
    case SQL_TINYINT:
      cType = isUnsigned ? SQL_C_UTINYINT : SQL_C_STINYINT;
      bound = 1;
      return true;
    case SQL_SMALLINT:
      cType = isUnsigned ? SQL_C_USHORT : SQL_C_SSHORT;
      bound = 2;
      return true;
    case SQL_INTEGER:
      cType = isUnsigned ? SQL_C_ULONG : SQL_C_SLONG;
      bound = 4;
      return true;
    case SQL_BIGINT:
      cType = isUnsigned ? SQL_C_UBIGINT : SQL_C_SBIGINT;
      bound = 8;
      return true;
    case SQL_REAL:
      cType = SQL_C_FLOAT;
      bound = 4;
      return true;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      cType = SQL_C_DOUBLE;
      bound = 8;
      return true;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      // Plain dates and times are also fetched as full timestamps, so GetText needs a single case
      // for all three.
      cType = SQL_C_TYPE_TIMESTAMP;
      bound = sizeof(SQL_TIMESTAMP_STRUCT);
      return true;
    case SQL_GUID:
      cType = SQL_C_GUID;
      bound = sizeof(SQLGUID);
      return true;
    default:
      if (sqlType >= SQL_INTERVAL_YEAR && sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND) {
        cType = sqlType;  // the C interval codes equal the SQL ones
        bound = sizeof(SQL_INTERVAL_STRUCT);
        return true;
      }
      return false;
  }
}

bool IsWideTextType(SQLSMALLINT t) {
  return t == SQL_WCHAR || t == SQL_WVARCHAR || t == SQL_WLONGVARCHAR;
}

// Up to four UTF-8 bytes for each character of a wide text column.
constexpr SQLULEN kUtf8BytesPerChar = 4;
// MariaDB gives a text column's width in characters, and a character outside the basic
// plane takes two UTF-16 units (SQL Server counts the units themselves).
constexpr SQLULEN kUtf16UnitsPerChar = 2;

// One fault serves all connections of the process. While it is empty, FetchNext goes straight to
// the driver.
ZOdbcConnection::FetchFault& PlannedFetchFault() {
  static ZOdbcConnection::FetchFault fault;
  return fault;
}

// These are the types whose C type in BindingFor depends on signedness; DescribeAndBind asks the
// driver about it for them alone.
bool IsIntegerType(SQLSMALLINT t) {
  return t == SQL_TINYINT || t == SQL_SMALLINT || t == SQL_INTEGER || t == SQL_BIGINT;
}

}  // namespace

void ZOdbcConnection::SetFetchFaultForTest(FetchFault fault) { PlannedFetchFault() = std::move(fault); }

const ZColumn* ZOdbcConnection::GetColumn(int index) const {
  // The pointer leads into m_pColumns and goes stale once ReleaseResultSet or DescribeAndBind
  // refills that vector.
  if (index < 0 || index >= m_nColumns) return nullptr;
  return &m_pColumns[static_cast<size_t>(index)];
}

int ZOdbcConnection::AllocStatement(SQLHSTMT* stmt) {
  // A handle left from an earlier query is freed first, or overwriting it would leak the
  // statement. The caller must therefore pass either a null handle or a live one, not an
  // uninitialised variable.
  if (*stmt != SQL_NULL_HSTMT) {
    SQLFreeHandle(SQL_HANDLE_STMT, *stmt);
    *stmt = SQL_NULL_HSTMT;
  }
  if (m_hDbc == SQL_NULL_HDBC || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, m_hDbc, stmt))) {
    *stmt = SQL_NULL_HSTMT;
    return 0;
  }
  return 1;
}

void ZOdbcConnection::ReleaseResultSet(SQLHSTMT stmt) {
  // SQL_CLOSE ends the cursor but leaves the statement prepared and its columns bound. Those
  // bindings may then point at a freed block, which is why m_hBoundStmt is cleared and FetchNext
  // compares against it. A null stmt drops the bound state without closing a cursor, as
  // RunKeptOnce needs after executing.
  if (stmt != SQL_NULL_HSTMT) SQLFreeStmt(stmt, SQL_CLOSE);
  m_hBoundStmt = SQL_NULL_HSTMT;
  m_strBoundSql.clear();
  m_arRow = nullptr;
  // A block of moderate size is kept for the next query to save an allocation. With m_arRow null
  // its old cells cannot be read meanwhile.
  if (m_blockCapacity > kKeptBlockBytes) {
    m_blockStorage.reset();
    m_blockCapacity = 0;
  }
  m_pColumns.clear();
  m_nColumns = 0;
}

void ZOdbcConnection::FreeStatement(SQLHSTMT* stmt) {
  if (*stmt == SQL_NULL_HSTMT) return;
  // The connection has one block and one column list, so freeing a statement ends reading from
  // them even when another statement filled them.
  ReleaseResultSet(*stmt);
  if (!Ok(SQLFreeHandle(SQL_HANDLE_STMT, *stmt))) AfxMessageBox("SQLFreeHandle() Error", MB_OK);
  *stmt = SQL_NULL_HSTMT;
}

int ZOdbcConnection::OpenQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows) {
  return OpenQuery(sql, stmt, blockRows, {});
}

int ZOdbcConnection::OpenQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                               const SqlParams& params) {
  return OpenBlockQuery(sql, stmt, blockRows, params, false);
}

int ZOdbcConnection::OpenQueryWithUtf8Text(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                                           const SqlParams& params) {
  // Only on MariaDB is wide text fetched as UTF-8; elsewhere the column stays UTF-16, so a caller
  // reading raw cells must look at the column's cType.
  return OpenBlockQuery(sql, stmt, blockRows, params, IsMariaDb());
}

int ZOdbcConnection::OpenBlockQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                                    const SqlParams& params, bool textAsUtf8) {
  // At most two runs. RunQuery leaves *stmt null when it fails, so the second pass prepares and
  // binds everything afresh.
  for (int pass = 0; pass < 2; ++pass) {
    if (!EnsureConnected()) return 0;
    if (RunQuery(sql, stmt, blockRows, params, textAsUtf8)) return 1;
    if (!RunAgainAfterFailure(pass)) break;
  }
  return 0;
}

int ZOdbcConnection::RunQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                              const SqlParams& params, bool textAsUtf8) {
  ReleaseResultSet(*stmt);
  // Zero is let through: it asks for the column descriptions without executing the query or
  // fetching rows.
  const uint16_t block = std::min(blockRows, kMaxBlockRows);
  int result = 0;
  // The driver reads bound parameters at SQLExecute, so this must live until then and not just
  // through PrepareAndBind.
  BoundParams bound;
  if (AllocStatement(stmt)) {
    m_rowSize = 0;
    // A forward-only cursor lets the driver stream rows instead of caching them all.
    SQLSetStmtAttr(*stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY),
                   0);
    if (!PrepareAndBind(sql, *stmt, params, bound)) {
      CollectErrors(*stmt);
    } else {
      result = DescribeAndBind(*stmt, block, textAsUtf8);
      if (result) m_strBoundSql = sql;
    }
  }
  if (result && block > 0) {
    SQLRETURN rc = SQLExecute(*stmt);
    if (!Ok(rc)) {
      CollectErrors(*stmt);
      result = 0;
    } else {
      rc = SQLFetchScroll(*stmt, SQL_FETCH_NEXT, 0);
      // An empty result is a success: the caller gets 1 and finds no rows.
      if (rc == SQL_NO_DATA) {
        m_nFetchedRows = 0;
      } else if (!Ok(rc)) {
        CollectErrors(*stmt);
        result = 0;
      }
    }
  }
  // Freeing the handle discards its diagnostics, so CollectErrors has to come before this on the
  // failing paths.
  if (!result) FreeStatement(stmt);
  Stamp();
  return result;
}

int ZOdbcConnection::DescribeAndBind(SQLHSTMT stmt, uint16_t block, bool textAsUtf8) {
  SQLSMALLINT count = 0;
  // A statement that yields no columns, such as an UPDATE, counts as a failure here.
  if (!Ok(SQLNumResultCols(stmt, &count)) || count < 1) return 0;
  m_nColumns = count;
  m_pColumns.assign(static_cast<size_t>(count), ZColumn());
  uint64_t rowSize = 0;
  for (SQLSMALLINT i = 0; i < count; ++i) {
    ZColumn& col = m_pColumns[static_cast<size_t>(i)];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Ok(SQLDescribeColW(stmt, i + 1, reinterpret_cast<SQLWCHAR*>(col.name),
                            ZColumn::kNameCapacity, &nameLength, &type, &size, &digits,
                            &nullable))) {
      CollectErrors(stmt);
      return 0;
    }
    // Guarantees a terminator, on which the comparison in FindColumn relies.
    col.name[ZColumn::kNameCapacity - 1] = 0;
    // Names are stored with ASCII letters in upper case; FindColumn raises the wanted name
    // likewise, so their case does not matter in a lookup.
    for (char16_t& c : col.name) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    col.nameLength = static_cast<uint16_t>(nameLength);
    col.sqlType = type;
    col.nullable = static_cast<uint16_t>(nullable);
    col.columnSize = static_cast<uint32_t>(std::min<SQLULEN>(size, UINT32_MAX));
    // Stays signed if the driver does not answer the question.
    SQLLEN isUnsigned = SQL_FALSE;
    if (IsIntegerType(type)) {
      SQLColAttributeW(stmt, i + 1, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
    }
    uint64_t bound = 0;
    if (textAsUtf8 && IsWideTextType(type)) {
      // Only the local type changes; col.sqlType keeps the type the server reported. A width of 20
      // becomes 80, bound as 81 bytes.
      type = SQL_VARCHAR;
      size *= kUtf8BytesPerChar;
    } else if (IsWideTextType(type) && IsMariaDb()) {
      // A width of 20 becomes 40 units, bound as 82 bytes with the terminator.
      size *= kUtf16UnitsPerChar;
    }
    if (!BindingFor(type, size, isUnsigned == SQL_TRUE, col.cType, bound)) {
      SetLastError(wxString::Format("\t\tHY004:Column %d has SQL type %d, which cannot be bound\n",
                            i + 1, type));
      return 0;
    }
    // Tested in 64 bits, before the length is narrowed to the 32 bits of boundLength.
    if (bound > kMaxBlockBytes) {
      SetLastError(wxString::Format("\t\tHY090:Column %d is too wide to be fetched in a block\n", i + 1));
      return 0;
    }
    col.boundLength = static_cast<uint32_t>(bound);
    col.offset = static_cast<uint32_t>(rowSize);
    // Moves past the value, its padding and its indicator. A 21-byte text at offset 0 has its
    // indicator at 24, and the next column starts at 32; a 4-byte integer there has its indicator
    // at 40 and ends the row at 48.
    rowSize = AlignUp(rowSize + bound, alignof(SQLLEN)) + sizeof(SQLLEN);
  }
  // Descriptions only: nothing is allocated or bound, so m_hBoundStmt stays null and FetchNext
  // returns no rows.
  if (block == 0) {
    m_nFetchedRows = 0;
    m_rowSize = static_cast<uint32_t>(rowSize);
    return 1;
  }
  // Adds between 1 and 16 bytes, even to a multiple of 16: 40 becomes 48 and 48 becomes 64. A row
  // size divisible by 16 keeps the indicators aligned in the later rows as in the first.
  rowSize = (rowSize & ~uint64_t(15)) + 16;
  if (rowSize > kMaxBlockBytes) {
    SetLastError("\t\tHY090:The result row is too wide to be fetched in a block\n");
    return 0;
  }
  m_rowSize = static_cast<uint32_t>(rowSize);
  // The block may hold fewer rows than asked for: if 100 are wanted and 40 fit into
  // kMaxBlockBytes, 40 are fetched at a time. Readers must go by m_nFetchedRows, not by the size
  // they requested.
  const uint64_t rows = std::max<uint64_t>(1, std::min<uint64_t>(block, kMaxBlockBytes / rowSize));
  // The driver writes every bound cell of a fetched row with its length, and only that
  // much is read: a reused block needs no clearing.
  if (rowSize * rows > m_blockCapacity) {
    m_blockStorage.reset(new (std::nothrow) uint8_t[rowSize * rows]());
    // Capacity must follow the allocation; a stale value after a failure would let the next query
    // use a null block.
    m_blockCapacity = m_blockStorage ? rowSize * rows : 0;
    if (!m_blockStorage) {
      SetLastError("\t\tHY001:Memory allocation error\n");
      return 0;
    }
  }
  m_arRow = m_blockStorage.get();
  m_nFetchedRows = 0;
  // Row-wise binding: the row size is the driver's step from one row to the next. The driver also
  // keeps the address of m_nFetchedRows and writes to it at later fetches.
  if (!Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(rowSize), 0)) ||
      !Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) ||
      !Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_nFetchedRows, 0))) {
    CollectErrors(stmt);
    return 0;
  }
  for (SQLSMALLINT i = 0; i < count; ++i) {
    ZColumn& col = m_pColumns[static_cast<size_t>(i)];
    uint8_t* value = m_arRow + col.offset;
    auto* indicator = reinterpret_cast<SQLLEN*>(
        m_arRow + AlignUp(col.offset + col.boundLength, alignof(SQLLEN)));
    // Addresses are given for the first row only; the driver adds the row size for the others. The
    // indicator's place must match what IsNull and GetValueByIndex compute.
    if (!Ok(SQLBindCol(stmt, i + 1, col.cType, value, col.boundLength, indicator))) {
      CollectErrors(stmt);
      return 0;
    }
  }
  // Set last, so that a statement whose binding failed halfway is refused by FetchNext.
  m_hBoundStmt = stmt;
  return 1;
}

int ZOdbcConnection::FetchNext(SQLHSTMT* stmt) {
  // Both the end of the rows and a failure return 0; this flag tells them apart.
  m_bLastFetchFailed = false;
  if (*stmt == SQL_NULL_HSTMT || !m_arRow) {
    m_nFetchedRows = 0;
    return 0;
  }
  if (*stmt != m_hBoundStmt) {
    // Its columns still point at a block that a later statement freed.
    m_nFetchedRows = 0;
    SetLastError("\t\tHY010:The statement's rows were released by a later statement on this connection\n");
    m_bLastFetchFailed = true;
    return 0;
  }
  // A failure planned by a test takes the path of a failure of the driver.
  const bool planned = PlannedFetchFault() && PlannedFetchFault()(m_strBoundSql);
  SQLRETURN rc = planned ? SQL_ERROR : SQLFetchScroll(*stmt, SQL_FETCH_NEXT, 0);
  if (Ok(rc)) return 1;
  // Makes the rows of the previous block unreadable, since the readers check the row against this
  // count.
  m_nFetchedRows = 0;
  if (rc != SQL_NO_DATA) {
    CollectErrors(*stmt);
    if (planned) SetLastError("\t\tHY000:The fetch failed as a test planned\n");
    m_bLastFetchFailed = true;
    // Unlike OpenBlockQuery, a failed fetch is not run again: the rows already handed out belong
    // to the lost result.
    FailTransactionIfLost();
  }
  return 0;
}

int16_t ZOdbcConnection::FindColumn(const wxString& name) const {
  const std::u16string wanted = ToU16(name.Upper());
  for (int16_t i = 0; i < m_nColumns; ++i) {
    // With duplicate names the leftmost column wins; the others can be reached by index.
    if (wanted == m_pColumns[static_cast<size_t>(i)].name) return i;
  }
  return -1;
}

int ZOdbcConnection::GetValue(int row, const wxString& column, void* buffer,
                              uint32_t size) const {
  if (!m_arRow || m_rowSize == 0) return 0;
  return GetValueByIndex(row, FindColumn(column), buffer, size);
}

int ZOdbcConnection::IsNull(int row, int column) const {
  const ZColumn* col = GetColumn(column);
  // Also 0 for a row or column out of range, so 0 alone does not prove that a value is there.
  if (!col || !m_arRow || row < 0 || static_cast<SQLULEN>(row) >= m_nFetchedRows) return 0;
  SQLLEN indicator;
  // Finds the indicator from the row's start: with rows of 64 bytes, row 2 and a 4-byte column at
  // offset 32, it lies at 128 + 40 = 168.
  std::memcpy(&indicator,
              m_arRow + static_cast<size_t>(row) * m_rowSize +
                  AlignUp(col->offset + col->boundLength, alignof(SQLLEN)),
              sizeof indicator);
  return indicator == SQL_NULL_DATA;
}

int ZOdbcConnection::GetValueByIndex(int row, int column, void* buffer, uint32_t size) const {
  // Passes on FindColumn's "not found" as -1, distinct from the 0 returned for a cell without
  // data.
  if (column == -1) return -1;
  const ZColumn* col = GetColumn(column);
  if (!col || !m_arRow || row < 0 || static_cast<SQLULEN>(row) >= m_nFetchedRows) return 0;
  const uint8_t* cell = m_arRow + static_cast<size_t>(row) * m_rowSize + col->offset;
  SQLLEN indicator;
  std::memcpy(&indicator,
              cell - col->offset + AlignUp(col->offset + col->boundLength, alignof(SQLLEN)),
              sizeof indicator);
  // NULL and an empty value both give 0; IsNull separates them.
  if (indicator == 0 || indicator == SQL_NULL_DATA) return 0;

  // What the cell really holds: a truncated or unmeasured value holds only what fits.
  uint32_t terminator = 0;
  if (col->cType == SQL_C_CHAR) terminator = 1;
  if (col->cType == SQL_C_WCHAR) terminator = 2;
  // A 21-byte text cell has room for 20 bytes. If the indicator reports 35, the value was cut and
  // 20 are copied; a negative indicator other than NULL means the driver gave no length, and the
  // full room is taken.
  const uint64_t room = col->boundLength >= terminator ? col->boundLength - terminator : 0;
  uint64_t length = indicator < 0 ? room : std::min<uint64_t>(uint64_t(indicator), room);
  // Keeps whole UTF-16 units, so half a unit is not copied.
  if (terminator == 2) length &= ~uint64_t(1);
  // The terminator counts too: five bytes of narrow text need a buffer of six. A buffer that is
  // too small is left untouched.
  if (uint64_t(size) < length + terminator) { Beep(4000, 2000); return 0; }

  auto* out = static_cast<uint8_t*>(buffer);
  // Bytes after the terminator are left as 0xFF, not zero: "AB" in a 10-byte buffer becomes 41 42
  // 00 and seven FF, if the column is at least that wide.
  if (col->cType == SQL_C_CHAR) std::memset(out, 0xFF, std::min(col->boundLength, size));
  std::memcpy(out, cell, length);
  if (terminator) std::memset(out + length, 0, terminator);
  // The length is in bytes without the terminator, for wide text as well.
  return static_cast<int>(length);
}

wxString ZOdbcConnection::GetText(int row, int column) const {
  const ZColumn* col = GetColumn(column);
  if (!col) return wxString();
  // Since boundLength already covers the terminator, the size check in GetValueByIndex cannot fail
  // here.
  std::vector<uint8_t> buf(col->boundLength + 2);
  const int n = GetValueByIndex(row, column, buf.data(), static_cast<uint32_t>(buf.size()));
  if (n <= 0) return wxString();
  const uint8_t* p = buf.data();
  // The argument merely selects the type; copying avoids reading a wider value through a byte
  // pointer.
  auto get = [p](auto value) {
    std::memcpy(&value, p, sizeof value);
    return value;
  };
  switch (col->cType) {
    case SQL_C_WCHAR:
      return FromU16(std::u16string_view(reinterpret_cast<const char16_t*>(p),
                                         static_cast<size_t>(n) / 2));
    case SQL_C_CHAR:
      // Narrow text is taken to be UTF-8, whatever kind of column it came from.
      return FromUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    case SQL_C_BIT:
    case SQL_C_UTINYINT:
      return wxString::Format("%u", unsigned(p[0]));
    case SQL_C_STINYINT:
      // The cast restores the sign: a byte of 0xFF prints as -1, not 255.
      return wxString::Format("%d", int(int8_t(p[0])));
    case SQL_C_SSHORT:
      return wxString::Format("%d", int(get(int16_t())));
    case SQL_C_USHORT:
      return wxString::Format("%u", unsigned(get(uint16_t())));
    case SQL_C_SLONG:
      return wxString::Format("%ld", long(get(int32_t())));
    case SQL_C_ULONG:
      return wxString::Format("%lu", static_cast<unsigned long>(get(uint32_t())));
    case SQL_C_SBIGINT:
      return wxString::Format("%lld", static_cast<long long>(get(int64_t())));
    case SQL_C_UBIGINT:
      return wxString::Format("%llu", static_cast<unsigned long long>(get(uint64_t())));
    case SQL_C_FLOAT:
      return wxString::Format("%g", double(get(float())));
    case SQL_C_DOUBLE:
      // Fifteen significant digits keep 0.1 from printing as 0.10000000000000001.
      return wxString::Format("%.15g", get(double()));
    case SQL_C_TYPE_TIMESTAMP: {
      const auto ts = get(SQL_TIMESTAMP_STRUCT());
      // Fractions of a second are dropped.
      return wxString::Format("%04d-%02u-%02u %02u:%02u:%02u", int(ts.year), unsigned(ts.month),
                              unsigned(ts.day), unsigned(ts.hour), unsigned(ts.minute),
                              unsigned(ts.second));
    }
    default: {
      // Binary and other values: each byte as one character (0-255).
      wxString out;
      for (int i = 0; i < n; ++i) out += wxUniChar(p[i]);
      return out;
    }
  }
}

}  // namespace vigil
