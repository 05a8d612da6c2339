/*
 * Carries out the schema check's requests on an ODBC connection that it only refers to, so the
 * connection must outlive the session. Rows are read from the connection's fetched block, and each
 * query frees its statement before returning.
 */
#include "datastore/schema/schema_session.h"

#include "datastore/odbc/odbc_connection.h"
#include "platform/message_box.h"

namespace vigil {

bool OdbcSchemaSession::ListNames(const wxString& sql, std::vector<wxString>& names) {
  names.clear();
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!m_conn.OpenQuery(sql, &stmt, ZOdbcConnection::kMaxBlockRows)) {
    m_conn.FreeStatement(&stmt);
    return false;
  }
  // OpenQuery has already fetched the first block, hence the test at the end. FetchNext returns
  // false both at the end and on an error; LastFetchFailed tells them apart.
  do {
    for (int row = 0; row < m_conn.GetFetchedRowCount(); ++row) {
      names.push_back(m_conn.GetText(row, 0));
    }
  } while (m_conn.FetchNext(&stmt));
  m_conn.FreeStatement(&stmt);
  // A listing cut short would take tables that exist for missing ones.
  return !m_conn.LastFetchFailed();
}

wxString OdbcSchemaSession::ReadMark(const wxString& sql, const wxString& column) {
  wxString mark;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (m_conn.OpenQuery(sql, &stmt, 1) && m_conn.GetFetchedRowCount() > 0) {
    // A column absent from the result gives a negative index and leaves the mark empty.
    const int16_t index = m_conn.FindColumn(column);
    if (index >= 0) mark = m_conn.GetText(0, index);
  }
  m_conn.FreeStatement(&stmt);
  return mark;
}

bool OdbcSchemaSession::Execute(const wxString& sql) { return m_conn.ExecuteSql(sql) == 1; }

bool OdbcSchemaSession::Create(const wxString& sql) { return m_conn.RunSql(sql) == 1; }

void OdbcSchemaSession::ReportFailure() { m_conn.ShowLastErrorOnce(MB_OK | MB_ICONERROR); }

}  // namespace vigil
