#pragma once
// A scratch database on the private MariaDB server with the "Eventlog" table the server
// creates (the client never creates it); dropped at the end.
#include "sql_test_db.h"

namespace vigil::test {

class ShellScratchDb : public ScratchDatabase {
 public:
  ShellScratchDb();
  // Points `conn` at this database as MariaDB and connects.
  bool Connect(ZOdbcConnection& conn) const { return ConnectTo(conn, Name()); }
};

}  // namespace vigil::test
