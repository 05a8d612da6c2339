#pragma once
// A database of its own for one test on the private MariaDB server, dropped at the end,
// and a connection opened on it. Each test process gets a distinct name, so tests can
// run in parallel.
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

namespace vigil::test {

struct SqlLogin {
  wxString dsn;
  wxString user;
  wxString password;
  wxString database;  // the database the server script created
};

// The data source and login from VIGIL_TEST_DSN, VIGIL_TEST_DB_USER,
// VIGIL_TEST_DB_PASSWORD and VIGIL_TEST_DB_NAME.
SqlLogin TestLogin();

// Points `conn` at the test data source and `database` as MariaDB, and connects.
bool ConnectTo(ZOdbcConnection& conn, const wxString& database);

// The first cell of a query's single row on `conn`, empty when the query fails or does
// not give exactly one row.
wxString Scalar(ZOdbcConnection& conn, const wxString& sql);

// The statements `conn` has run in its session so far, as the server counts them
// (Com_select and Com_stmt_execute: a prepared query counts in both, and this query
// itself once): the difference of two counts bounds the queries run between them.
long SessionStatements(ZOdbcConnection& conn);

// Plans failed fetches for its lifetime (ZOdbcConnection::SetFetchFaultForTest): a
// FetchNext on any connection fails when `fails` says so for its query's text.
class FetchFaultPlan {
 public:
  explicit FetchFaultPlan(ZOdbcConnection::FetchFault fails) {
    ZOdbcConnection::SetFetchFaultForTest(std::move(fails));
  }
  ~FetchFaultPlan() { ZOdbcConnection::SetFetchFaultForTest(nullptr); }
  FetchFaultPlan(const FetchFaultPlan&) = delete;
  FetchFaultPlan& operator=(const FetchFaultPlan&) = delete;
};

class ScratchDatabase {
 public:
  // Creates a database named `prefix` + "<pid>_<n>" + `suffix` (at most 32 characters).
  explicit ScratchDatabase(const wxString& suffix = wxString(), const wxString& prefix = "vt_");
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const wxString& Name() const { return m_name; }
  // A connection whose database is this one (connected by the constructor).
  ZOdbcConnection& Conn() { return m_conn; }

  // Runs a statement on a separate connection; fails the test when it fails.
  void Exec(const wxString& sql);
  // The text cells of a query, row by row, read on a separate connection.
  std::vector<std::vector<wxString>> Rows(const wxString& sql);

 private:
  wxString m_name;
  ZOdbcConnection m_admin;
  ZOdbcConnection m_conn;
};

}  // namespace vigil::test
