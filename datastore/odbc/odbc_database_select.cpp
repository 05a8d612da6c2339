// Selecting the connection's database after the login, and recognising a database that
// does not exist from the driver's diagnostics.
#include "datastore/odbc/odbc_database_select.h"

#include "datastore/odbc/odbc_connection.h"
#include "datastore/odbc/sql_text.h"
#include "platform/codepage.h"

#include <sqlext.h>

#include <string>

namespace vigil {

namespace {

constexpr SQLINTEGER kMariaDbUnknownDatabase = 1049;
constexpr SQLINTEGER kMssqlCannotOpenDatabase = 4060;

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace

bool DiagnosticsTellUnknownDatabase(SQLSMALLINT handleType, SQLHANDLE handle) {
  if (handle == SQL_NULL_HANDLE) return false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLWCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                        SQLSMALLINT(sizeof message / sizeof message[0]), &length);
    if (!Ok(rc)) return false;
    if (native == kMariaDbUnknownDatabase || native == kMssqlCannotOpenDatabase) return true;
  }
}

int ZOdbcConnection::SelectDatabase() {
  const wxString db = GetDatabaseName();
  std::u16string use = ToU16(m_nEngine == kEngineMSSQL ? "USE " + BracketName(db) + ";"
                                                        : "USE " + BacktickName(db) + ";");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, m_hDbc, &stmt))) {
    CollectErrors(SQL_NULL_HSTMT);
    if (!m_bReconnecting) ShowFailedStatement();
    return 0;
  }
  const SQLRETURN rc = SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(use.data()), SQL_NTS);
  if (!Ok(rc)) {
    // Shown as any failed statement is (a missing database too: the server's text names
    // it); the start-up still tells a missing database apart when no login gets in.
    m_bDatabaseMissing = DiagnosticsTellUnknownDatabase(SQL_HANDLE_STMT, stmt);
    CollectErrors(stmt);
    if (!m_bReconnecting) ShowFailedStatement();
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return Ok(rc) ? 1 : 0;
}

}  // namespace vigil
