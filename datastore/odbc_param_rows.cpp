// One statement run for many rows of parameters through ODBC parameter arrays: the
// values of each parameter are laid out column-wise, so the driver gets the whole set
// at once instead of one execution per row.
#include "datastore/odbc/odbc_connection.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vigil {

namespace {

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The values of one parameter over all rows, with their lengths.
struct ParamColumn {
  SqlParam::Kind kind = SqlParam::Kind::Null;
  bool utf8 = false;  // texts laid out as UTF-8 (else UTF-16)
  size_t width = 1;   // bytes of one value in `values`, a text's terminator included
  std::vector<uint8_t> values;
  std::vector<SQLLEN> lengths;
};

// The kind a column binds as: that of its first value that is not NULL.
SqlParam::Kind ColumnKind(const std::vector<SqlParams>& rows, size_t column) {
  for (const SqlParams& row : rows)
    if (row[column].GetKind() != SqlParam::Kind::Null) return row[column].GetKind();
  return SqlParam::Kind::Null;
}

size_t ValueBytes(const SqlParam& p) {
  switch (p.GetKind()) {
    case SqlParam::Kind::Text: return (p.TextValue().size() + 1) * sizeof(char16_t);
    case SqlParam::Kind::Binary: return std::max<size_t>(p.BinaryValue().size(), 1);
    case SqlParam::Kind::Int: return sizeof(int64_t);
    case SqlParam::Kind::UInt: return sizeof(uint64_t);
    case SqlParam::Kind::Double: return sizeof(double);
    case SqlParam::Kind::Null: break;
  }
  return 1;
}

// The texts of a column as UTF-8, and the width of the longest with its terminator.
// False when a row holds a value of another kind.
bool Utf8Texts(const std::vector<SqlParams>& rows, size_t column, std::vector<std::string>& texts,
               size_t& width) {
  texts.assign(rows.size(), std::string());
  for (size_t r = 0; r < rows.size(); ++r) {
    const SqlParam& p = rows[r][column];
    if (p.GetKind() == SqlParam::Kind::Null) continue;
    if (p.GetKind() != SqlParam::Kind::Text) return false;
    texts[r] = Utf8FromUtf16(p.TextValue());
    width = std::max(width, texts[r].size() + 1);
  }
  return true;
}

// A text column sent as UTF-8.
bool FillUtf8Column(const std::vector<SqlParams>& rows, size_t column, ParamColumn& out) {
  std::vector<std::string> texts;
  if (!Utf8Texts(rows, column, texts, out.width)) return false;
  out.utf8 = true;
  out.values.assign(out.width * rows.size(), 0);
  out.lengths.assign(rows.size(), 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r][column].GetKind() == SqlParam::Kind::Null) {
      out.lengths[r] = SQL_NULL_DATA;
      continue;
    }
    std::memcpy(out.values.data() + r * out.width, texts[r].data(), texts[r].size());
    out.lengths[r] = SQLLEN(texts[r].size());
  }
  return true;
}

// False when a row holds a value of another kind than the column's.
bool FillColumn(const std::vector<SqlParams>& rows, size_t column, bool textAsUtf8, ParamColumn& out) {
  out.kind = ColumnKind(rows, column);
  if (out.kind == SqlParam::Kind::Text && textAsUtf8) return FillUtf8Column(rows, column, out);
  for (const SqlParams& row : rows) out.width = std::max(out.width, ValueBytes(row[column]));
  out.values.assign(out.width * rows.size(), 0);
  out.lengths.assign(rows.size(), 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const SqlParam& p = rows[r][column];
    uint8_t* into = out.values.data() + r * out.width;
    if (p.GetKind() == SqlParam::Kind::Null) {
      out.lengths[r] = SQL_NULL_DATA;
      continue;
    }
    if (p.GetKind() != out.kind) return false;
    switch (p.GetKind()) {
      case SqlParam::Kind::Text:
        std::memcpy(into, p.TextValue().data(), p.TextValue().size() * sizeof(char16_t));
        out.lengths[r] = SQLLEN(p.TextValue().size() * sizeof(char16_t));
        break;
      case SqlParam::Kind::Binary:
        std::memcpy(into, p.BinaryValue().data(), p.BinaryValue().size());
        out.lengths[r] = SQLLEN(p.BinaryValue().size());
        break;
      case SqlParam::Kind::Int: std::memcpy(into, &p.IntValue(), sizeof(int64_t)); break;
      case SqlParam::Kind::UInt: std::memcpy(into, &p.UIntValue(), sizeof(uint64_t)); break;
      case SqlParam::Kind::Double: std::memcpy(into, &p.DoubleValue(), sizeof(double)); break;
      case SqlParam::Kind::Null: break;
    }
  }
  return true;
}

SQLRETURN BindColumn(SQLHSTMT stmt, SQLUSMALLINT number, ParamColumn& c) {
  void* data = c.values.data();
  switch (c.kind) {
    case SqlParam::Kind::Text: {
      if (c.utf8) {
        // The column size in bytes: the server counts the characters against the
        // column's width itself.
        const SQLULEN bytes = std::max<SQLULEN>(c.width - 1, 1);
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR,
                                bytes > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR, bytes, 0, data, SQLLEN(c.width),
                                c.lengths.data());
      }
      const SQLULEN chars = std::max<SQLULEN>(c.width / sizeof(char16_t) - 1, 1);
      return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR,
                              chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, chars, 0, data, SQLLEN(c.width),
                              c.lengths.data());
    }
    case SqlParam::Kind::Binary:
      return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, c.width, 0, data,
                              SQLLEN(c.width), c.lengths.data());
    case SqlParam::Kind::Int:
      return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, data, 0,
                              c.lengths.data());
    case SqlParam::Kind::UInt:
      return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_UBIGINT, SQL_BIGINT, 0, 0, data, 0,
                              c.lengths.data());
    case SqlParam::Kind::Double:
      return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, data, 0,
                              c.lengths.data());
    case SqlParam::Kind::Null: break;
  }
  return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, data,
                          SQLLEN(c.width), c.lengths.data());
}

}  // namespace

int ZOdbcConnection::ExecuteSqlRows(const wxString& sql, const std::vector<SqlParams>& rows) {
  if (rows.empty()) return 1;
  if (!EnsureConnected()) return 0;
  const size_t columns = rows.front().size();
  std::vector<ParamColumn> data(columns);
  for (size_t c = 0; c < columns; ++c) {
    if (!FillColumn(rows, c, IsMariaDb(), data[c])) {
      SetLastError("The rows of a statement hold values of different kinds in one place.");
      return 0;
    }
  }
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_hDbc, &stmt))) {
    CollectErrors(SQL_NULL_HSTMT);
    FailTransactionIfLost();
    return 0;
  }
  std::u16string text = ToU16(sql);
  std::vector<SQLUSMALLINT> status(rows.size(), SQL_PARAM_UNUSED);
  bool ok = Succeeded(SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE,
                                     reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0)) &&
            Succeeded(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows.size()), 0)) &&
            Succeeded(SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0)) &&
            Succeeded(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS));
  for (size_t c = columns; ok && c-- > 0;) ok = Succeeded(BindColumn(stmt, SQLUSMALLINT(c + 1), data[c]));
  if (ok) {
    const SQLRETURN rc = SQLExecute(stmt);
    ok = Succeeded(rc) || rc == SQL_NO_DATA;
    for (SQLUSMALLINT s : status) ok = ok && s != SQL_PARAM_ERROR;
  }
  if (!ok) CollectErrors(stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  // Not run again after a loss: rows of the array may have been stored already.
  if (!ok) FailTransactionIfLost();
  Stamp();
  return ok ? 1 : 0;
}

}  // namespace vigil
