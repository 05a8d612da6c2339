/*
 * Connects tests to the MariaDB server named by the environment and gives each a database of its
 * own. ScratchDatabase keeps two connections: m_admin creates, fills, reads and drops the
 * database, while m_conn is left to the code under test. Statements on m_admin select the database
 * anew each time.
 */
#include "sql_test_db.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace vigil::test {

SqlLogin TestLogin() {
  return SqlLogin{wxString::FromUTF8(RequireEnv("VIGIL_TEST_DSN")),
                  wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_USER")),
                  wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_PASSWORD")),
                  wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_NAME"))};
}

wxString Scalar(ZOdbcConnection& conn, const wxString& sql) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  wxString value;
  if (conn.OpenQuery(sql, &stmt, 1) && conn.GetFetchedRowCount() == 1) value = conn.GetText(0, 0);
  conn.FreeStatement(&stmt);
  return value;
}

long SessionStatements(ZOdbcConnection& conn) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  long count = 0;
  if (conn.OpenQuery("SHOW SESSION STATUS WHERE Variable_name IN ('Com_select', 'Com_stmt_execute');", &stmt,
                     10))
    for (int row = 0; row < conn.GetFetchedRowCount(); ++row) count += std::stol(conn.GetText(row, 1).ToStdString());
  conn.FreeStatement(&stmt);
  return count;
}

bool ConnectTo(ZOdbcConnection& conn, const wxString& database) {
  const SqlLogin login = TestLogin();
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  // Each step runs only if the one before it succeeded; the names must be set before Connect.
  return conn.SetDsnName(login.dsn) && conn.SetDatabaseName(database) &&
         conn.Connect(login.user, login.password) == 1;
}

ScratchDatabase::ScratchDatabase(const wxString& suffix, const wxString& prefix) {
  static int counter = 0;
  // The process id keeps parallel programs apart and the counter the databases of one program:
  // process 4711 gets vt_4711_1, then vt_4711_2.
  m_name = prefix + wxString::Format("%d_%d", int(getpid()), ++counter) + suffix;
  EXPECT_LE(m_name.length(), 32u);
  if (!ConnectTo(m_admin, TestLogin().database)) {
    ADD_FAILURE() << "cannot connect: " << m_admin.m_strLastError;
    return;
  }
  // An earlier process with the same id may have left a database of this name.
  m_admin.ExecuteSql("DROP DATABASE IF EXISTS `" + m_name + "`;");
  Exec("CREATE DATABASE `" + m_name + "` CHARACTER SET utf8mb4;");
  // A login made again after the server restarted selects this database, not the one
  // the first login chose.
  m_admin.SetDatabaseName(m_name);
  if (!ConnectTo(m_conn, m_name)) ADD_FAILURE() << "cannot connect: " << m_conn.m_strLastError;
}

ScratchDatabase::~ScratchDatabase() {
  // Closed before the drop, so that no open transaction on it can hold a lock that makes DROP
  // DATABASE wait.
  m_conn.Close();
  if (m_admin.IsConnected()) m_admin.ExecuteSql("DROP DATABASE IF EXISTS `" + m_name + "`;");
}

void ScratchDatabase::Exec(const wxString& sql) {
  const wxString use = "USE `" + m_name + "`;";
  // The database cannot be selected before it exists, so the constructor's CREATE DATABASE goes
  // without USE.
  if (!sql.StartsWith("CREATE DATABASE")) m_admin.ExecuteSql(use);
  EXPECT_EQ(m_admin.ExecuteSql(sql), 1) << sql << "\n" << m_admin.m_strLastError;
}

std::vector<std::vector<wxString>> ScratchDatabase::Rows(const wxString& sql) {
  std::vector<std::vector<wxString>> rows;
  m_admin.ExecuteSql("USE `" + m_name + "`;");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!m_admin.OpenQuery(sql, &stmt, 1000)) {
    ADD_FAILURE() << sql << "\n" << m_admin.m_strLastError;
    m_admin.FreeStatement(&stmt);
    return rows;
  }
  // OpenQuery has already fetched the first block of rows, so it is read before FetchNext asks for
  // another.
  do {
    for (int r = 0; r < m_admin.GetFetchedRowCount(); ++r) {
      std::vector<wxString> row;
      for (int c = 0; c < m_admin.GetColumnCount(); ++c) row.push_back(m_admin.GetText(r, c));
      rows.push_back(row);
    }
  } while (m_admin.FetchNext(&stmt));
  // The statement is freed on both ways out, here and after a failed query.
  m_admin.FreeStatement(&stmt);
  return rows;
}

}  // namespace vigil::test
