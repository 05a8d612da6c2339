#pragma once
// Small helpers the record store uses around ZOdbcConnection: reading one cell of the
// open block as a number, a text, a date or bytes; reporting the connection's last
// error; a statement freed on every return; a transaction rolled back unless committed.
#include "datastore/odbc_connection.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

// Shows the connection's last error text with the stop icon.
void ReportLastError(const ZOdbcConnection& conn);

// The statement of one query; freed by the destructor.
class QueryStatement {
 public:
  explicit QueryStatement(ZOdbcConnection& conn) : m_conn(conn) {}
  ~QueryStatement() { Free(); }
  QueryStatement(const QueryStatement&) = delete;
  QueryStatement& operator=(const QueryStatement&) = delete;

  int Open(const wxString& sql, uint16_t blockRows, const SqlParams& params = {});
  int FetchNext() { return m_conn.FetchNext(&m_stmt); }
  void Free() { m_conn.FreeStatement(&m_stmt); }
  int Rows() const { return m_conn.GetFetchedRowCount(); }

  // Cells of the current block, by column name. False for NULL or a missing column.
  bool Int(int row, const char* column, int64_t& value) const;
  bool UInt(int row, const char* column, uint64_t& value) const;
  // A floating-point or integer cell as a double.
  bool Real(int row, const char* column, double& value) const;
  bool Text(int row, const char* column, wxString& value) const;  // trimmed
  bool Bytes(int row, const char* column, uint8_t* out, uint32_t size) const;
  bool Date(int row, const char* column, int& year, int& month, int& day) const;

 private:
  ZOdbcConnection& m_conn;
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// Auto-commit off for its lifetime; rolled back unless Commit was called.
class Transaction {
 public:
  explicit Transaction(ZOdbcConnection& conn) : m_conn(conn), m_open(conn.BeginTransaction() != 0) {}
  ~Transaction() {
    if (m_open) m_conn.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool IsOpen() const { return m_open; }
  // True when the transaction is open. Otherwise the connection's error text is shown
  // and no statement of the group may run, since each would commit on its own.
  bool Started();
  // 1 when the changes were committed.
  int Commit() {
    if (!m_open) return 0;
    m_open = false;
    return m_conn.Commit();
  }

 private:
  ZOdbcConnection& m_conn;
  bool m_open;
};

}  // namespace vigil
