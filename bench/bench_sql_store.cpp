/*
 * Gives the SQL mode a scratch database named after the process id, so parallel runs do not
 * collide, and drops it again.
 */
#include "bench_sql_store.h"

#include <unistd.h>

#include <cstdlib>

namespace vigil::bench {

bool OpenBenchDatabase(BenchStore& store, const char* prefix, wxString& database) {
  const char* dsn = std::getenv("VIGIL_TEST_DSN");
  const char* user = std::getenv("VIGIL_TEST_DB_USER");
  const char* password = std::getenv("VIGIL_TEST_DB_PASSWORD");
  const char* serverDatabase = std::getenv("VIGIL_TEST_DB_NAME");
  if (!dsn || !user || !password || !serverDatabase) return false;
  ZOdbcConnection& conn = store.m_odbc;
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  // Named before the first step that can fail, so the caller can pass it to DropBenchDatabase
  // after a partial failure too.
  database = wxString::Format("%s_%d", prefix, int(getpid()));
  // The login goes through the server's existing database, since the new one cannot be named
  // before it is created. The schema comes last, once the connection has moved over.
  return conn.SetDsnName(dsn) && conn.SetDatabaseName(serverDatabase) &&
         store.m_dbMariaDB.Open(conn, user, password) &&
         conn.ExecuteSql("CREATE DATABASE `" + database + "`;") &&
         conn.SetDatabaseName(database) && store.m_dbMariaDB.UseDatabase(conn) &&
         store.m_dbMariaDB.CheckAndUpgradeSchema(conn);
}

void DropBenchDatabase(BenchStore& store, const wxString& database) {
  if (!database.empty() && store.m_odbc.IsConnected())
    store.m_odbc.ExecuteSql("DROP DATABASE IF EXISTS `" + database + "`;");
}

}  // namespace vigil::bench
