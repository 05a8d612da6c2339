#pragma once
// Small helpers the record store uses around ZOdbcConnection: reading one cell of the
// open block as a number, a text, a date or bytes; reporting the connection's last
// error; a statement freed on every return; one run of a kept (prepared) query; a
// transaction rolled back unless committed.
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vigil {

// Shows the connection's last error text with the stop icon, unless the connection has
// shown it already (a failed ExecuteSql shows its own error): one message per failure.
void ReportLastError(ZOdbcConnection& conn);

// Cells of the connection's open block, by column index (result order from 0) or by
// name. False for NULL or a missing column.
class BlockCells {
 public:
  explicit BlockCells(const ZOdbcConnection& conn) : m_block(conn) {}

  int Rows() const { return m_block.GetFetchedRowCount(); }

  bool IntAt(int row, int column, int64_t& value) const;
  bool UIntAt(int row, int column, uint64_t& value) const;
  // A floating-point or integer cell as a double.
  bool RealAt(int row, int column, double& value) const;
  // Leading blanks kept; trailing blanks kept except the padding of a fixed-width column.
  bool TextAt(int row, int column, wxString& value) const;
  bool BytesAt(int row, int column, uint8_t* out, uint32_t size) const;
  bool DateAt(int row, int column, int& year, int& month, int& day) const;

  bool Int(int row, const char* column, int64_t& value) const {
    return IntAt(row, m_block.FindColumn(column), value);
  }
  bool UInt(int row, const char* column, uint64_t& value) const {
    return UIntAt(row, m_block.FindColumn(column), value);
  }
  bool Real(int row, const char* column, double& value) const {
    return RealAt(row, m_block.FindColumn(column), value);
  }
  bool Text(int row, const char* column, wxString& value) const {
    return TextAt(row, m_block.FindColumn(column), value);
  }
  bool Bytes(int row, const char* column, uint8_t* out, uint32_t size) const {
    return BytesAt(row, m_block.FindColumn(column), out, size);
  }
  bool Date(int row, const char* column, int& year, int& month, int& day) const {
    return DateAt(row, m_block.FindColumn(column), year, month, day);
  }

 private:
  const ZOdbcConnection& m_block;
};

// The statement of one query, its text columns read as UTF-8 on MariaDB (its cells are
// read through BlockCells, which takes either); freed by the destructor.
class QueryStatement : public BlockCells {
 public:
  explicit QueryStatement(ZOdbcConnection& conn) : BlockCells(conn), m_conn(conn) {}
  ~QueryStatement() { Free(); }
  QueryStatement(const QueryStatement&) = delete;
  QueryStatement& operator=(const QueryStatement&) = delete;

  int Open(const wxString& sql, uint16_t blockRows, const SqlParams& params = {});
  int FetchNext() { return m_conn.FetchNext(&m_stmt); }
  void Free() { m_conn.FreeStatement(&m_stmt); }

 private:
  ZOdbcConnection& m_conn;
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// One run of a query the connection keeps prepared (ZOdbcConnection::KeepQuery); the
// destructor ends the result and leaves the query prepared for the next run.
class KeptQueryRun : public BlockCells {
 public:
  KeptQueryRun(ZOdbcConnection& conn, const wxString& sql, uint16_t blockRows)
      : BlockCells(conn), m_conn(conn), m_query(conn.KeepQuery(sql, blockRows)) {}
  ~KeptQueryRun() { m_conn.CloseKeptQuery(m_query); }
  KeptQueryRun(const KeptQueryRun&) = delete;
  KeptQueryRun& operator=(const KeptQueryRun&) = delete;

  int Run(const SqlParams& params) { return m_conn.RunKeptQuery(m_query, params); }
  int FetchNext() { return m_conn.FetchNext(&m_query->stmt); }

 private:
  ZOdbcConnection& m_conn;
  ZKeptQuery* m_query;
};

// Auto-commit off for its lifetime; rolled back unless Commit was called. Opened while
// the connection is in a transaction already, it joins that one: its statements are
// committed or rolled back with the outer transaction, whose owner decides.
class Transaction {
 public:
  explicit Transaction(ZOdbcConnection& conn)
      : m_conn(conn), m_joined(conn.InTransaction()), m_open(m_joined || conn.BeginTransaction() != 0) {}
  ~Transaction() {
    if (m_open && !m_joined) m_conn.Rollback();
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
    return m_joined ? 1 : m_conn.Commit();
  }

 private:
  ZOdbcConnection& m_conn;
  bool m_joined;  // part of a transaction the connection was in already
  bool m_open;
};

// Runs `store(i)` for i from 0 to count - 1 in one transaction and commits. A store that
// gives false, a transaction that cannot be started and a failed commit are shown with
// the connection's error text and give false, with nothing stored.
bool StoreAllInTransaction(ZOdbcConnection& conn, int count, const std::function<bool(int)>& store);

// Runs `sql` and hands every row of every block to `take` (which runs no statement on
// `conn`). False when the query, or the fetch of a later block, failed: the driver's text
// is in the connection's m_strLastError, shown to nobody, and the rows taken are only
// part of the result.
bool ForEachRow(ZOdbcConnection& conn, const wxString& sql, uint16_t blockRows,
                const std::function<void(const BlockCells& rows, int row)>& take, const SqlParams& params = {});

// Whether `sql` returns a row. A failed query is shown and gives false.
bool QueryHasRows(ZOdbcConnection& conn, const wxString& sql, bool& hasRows, const SqlParams& params = {});

// Runs `sql` and hands each row whose "fid" is 0 to count - 1 to `take`, block after
// block; other rows are passed over. `anyRow`, when given, tells whether the query
// returned a row at all. A query that failed, or whose rows could not all be fetched,
// is shown and gives false.
bool ReadRowsByFid(ZOdbcConnection& conn, const wxString& sql, int count,
                   const std::function<void(const BlockCells& rows, int row, int fid)>& take,
                   const SqlParams& params = {}, bool* anyRow = nullptr);

// ReadRowsByFid that puts the "Name" of each row into entry fid of `names` (`count`
// entries of `chars` units); a NULL or empty name empties its entry, and an entry without
// a row is left as it was.
bool ReadNamesByFid(ZOdbcConnection& conn, const wxString& sql, char16_t* names, int count, size_t chars,
                    bool* anyRow = nullptr);

}  // namespace vigil
