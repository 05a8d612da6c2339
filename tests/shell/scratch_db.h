#pragma once
// A database of its own on the private MariaDB server for one shell test, with the
// "Eventlog" table the server creates (the client never creates it); dropped at the end.
#include "datastore/odbc_connection.h"

#include <wx/string.h>

#include <vector>

namespace vigil::test {

struct DbLogin {
  wxString dsn, user, password, database;
};
DbLogin ShellTestLogin();

class ShellScratchDb {
 public:
  ShellScratchDb();
  ~ShellScratchDb();
  ShellScratchDb(const ShellScratchDb&) = delete;
  ShellScratchDb& operator=(const ShellScratchDb&) = delete;

  const wxString& Name() const { return m_name; }
  void Exec(const wxString& sql);
  std::vector<std::vector<wxString>> Rows(const wxString& sql);
  // Points `conn` at this database as MariaDB and connects.
  bool Connect(ZOdbcConnection& conn) const;

 private:
  wxString m_name;
  ZOdbcConnection m_admin;
};

}  // namespace vigil::test
