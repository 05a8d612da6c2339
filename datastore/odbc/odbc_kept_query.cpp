// Kept queries of ZOdbcConnection: prepared once per login, run again with new values.
#include "datastore/odbc/odbc_connection.h"

#include "platform/codepage.h"

#include <algorithm>
#include <string>

namespace vigil {

namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace

ZKeptQuery* ZOdbcConnection::KeepQuery(const wxString& sql, uint16_t blockRows) {
  const uint16_t block = std::clamp<uint16_t>(blockRows, 1, kMaxBlockRows);
  for (const auto& kept : m_keptQueries)
    if (kept->blockRows == block && kept->sql == sql) return kept.get();
  m_keptQueries.push_back(std::make_unique<ZKeptQuery>());
  ZKeptQuery* kept = m_keptQueries.back().get();
  kept->sql = sql;
  kept->blockRows = block;
  return kept;
}

int ZOdbcConnection::RunKeptQuery(ZKeptQuery* query, const SqlParams& params) {
  for (int pass = 0; pass < 2; ++pass) {
    if (!EnsureConnected()) return 0;
    if (RunKeptOnce(query, params)) return 1;
    // Found lost: the next pass logs in again, which prepares the query anew.
    if (!RunAgainAfterFailure(pass)) break;
  }
  return 0;
}

int ZOdbcConnection::RunKeptOnce(ZKeptQuery* query, const SqlParams& params) {
  if (query->stmt == SQL_NULL_HSTMT) {
    if (!AllocStatement(&query->stmt)) {
      CollectErrors(SQL_NULL_HSTMT);
      return 0;
    }
    SQLSetStmtAttr(query->stmt, SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    std::u16string text = ToU16(query->sql);
    if (!Ok(SQLPrepareW(query->stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) {
      CollectErrors(query->stmt);
      SQLFreeHandle(SQL_HANDLE_STMT, query->stmt);
      query->stmt = SQL_NULL_HSTMT;
      return 0;
    }
  } else if (query->resultOpen) {
    // A result the caller left open would hold the cursor.
    CloseKeptQuery(query);
  }
  BoundParams bound;
  if (!BindParams(query->stmt, params, bound)) {
    CollectErrors(query->stmt);
    return 0;
  }
  m_nFetchedRows = 0;
  SQLRETURN rc = SQLExecute(query->stmt);
  if (Ok(rc)) {
    query->resultOpen = true;
    if (m_hBoundStmt != query->stmt) {
      // First run, or another result used the block since: the columns are bound again
      // into a new block (after the execution, which gives the driver the columns again).
      ReleaseResultSet(SQL_NULL_HSTMT);
      if (!DescribeAndBind(query->stmt, query->blockRows, IsMariaDb())) {
        ReleaseResultSet(SQL_NULL_HSTMT);
        CloseKeptQuery(query);
        return 0;
      }
      m_strBoundSql = query->sql;
    }
    rc = SQLFetchScroll(query->stmt, SQL_FETCH_NEXT, 0);
  }
  if (rc == SQL_NO_DATA) {
    m_nFetchedRows = 0;
  } else if (!Ok(rc)) {
    CollectErrors(query->stmt);
    CloseKeptQuery(query);
    return 0;
  }
  Stamp();
  return 1;
}

void ZOdbcConnection::CloseKeptQuery(ZKeptQuery* query) {
  if (query->stmt == SQL_NULL_HSTMT || !query->resultOpen) return;
  query->resultOpen = false;
  SQLFreeStmt(query->stmt, SQL_CLOSE);
  if (m_hBoundStmt == query->stmt) m_nFetchedRows = 0;
}

void ZOdbcConnection::ForgetKeptQueries() {
  for (const auto& kept : m_keptQueries) {
    if (kept->stmt == SQL_NULL_HSTMT) continue;
    SQLFreeHandle(SQL_HANDLE_STMT, kept->stmt);
    kept->stmt = SQL_NULL_HSTMT;
    kept->resultOpen = false;
  }
}

}  // namespace vigil
