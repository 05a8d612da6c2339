#include "scratch_db.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vigil::test {

namespace {

bool ConnectAs(ZOdbcConnection& conn, const wxString& database) {
  const DbLogin login = ShellTestLogin();
  conn.m_nEngine = ZOdbcConnection::kEngineMariaDB;
  return conn.SetDsnName(login.dsn) && conn.SetDatabaseName(database) &&
         conn.Connect(login.user, login.password) == 1;
}

// The event table as the server creates it.
const char kEventlogTable[] =
    "CREATE TABLE Eventlog ("
    " REC_INDEX BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
    " TM_EVENT DATETIME NOT NULL, TM_REC DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    " CTL_TYPE TINYINT UNSIGNED, CTL_NODE TINYINT UNSIGNED, SUB_NODE TINYINT UNSIGNED,"
    " DOORNO TINYINT UNSIGNED, LOG_CODE TINYINT UNSIGNED, LOG_SUBCODE TINYINT UNSIGNED,"
    " LOG_SUBFUNC TINYINT UNSIGNED, LOG_EXTCODE TINYINT UNSIGNED, LOG_LEVEL TINYINT UNSIGNED,"
    " LOG_NUMBER INT UNSIGNED, USER_ADDR INT, TAG_UID BIGINT, TAG_PAY INT, TAG_BALANCE INT,"
    " LOG_LEN TINYINT UNSIGNED, LOG_BUFFER VARBINARY(32), LOG_TYPE TINYINT UNSIGNED,"
    " LOG_IMAGE TINYINT UNSIGNED, LOG_FLAG SMALLINT UNSIGNED, AREA_CODE SMALLINT,"
    " KEY TM_EVENT_IDX (TM_EVENT))";

}  // namespace

DbLogin ShellTestLogin() {
  return DbLogin{wxString::FromUTF8(RequireEnv("VIGIL_TEST_DSN")),
                 wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_USER")),
                 wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_PASSWORD")),
                 wxString::FromUTF8(RequireEnv("VIGIL_TEST_DB_NAME"))};
}

ShellScratchDb::ShellScratchDb() {
  static int counter = 0;
  m_name = wxString::Format("vshell_%d_%d", int(getpid()), ++counter);
  if (!ConnectAs(m_admin, ShellTestLogin().database)) {
    ADD_FAILURE() << "cannot connect: " << m_admin.m_strLastError;
    return;
  }
  m_admin.ExecuteSql("DROP DATABASE IF EXISTS `" + m_name + "`;");
  EXPECT_EQ(m_admin.ExecuteSql("CREATE DATABASE `" + m_name + "` CHARACTER SET utf8mb4;"), 1);
  Exec(kEventlogTable);
}

ShellScratchDb::~ShellScratchDb() {
  if (m_admin.IsConnected()) m_admin.ExecuteSql("DROP DATABASE IF EXISTS `" + m_name + "`;");
}

bool ShellScratchDb::Connect(ZOdbcConnection& conn) const { return ConnectAs(conn, m_name); }

void ShellScratchDb::Exec(const wxString& sql) {
  m_admin.ExecuteSql("USE `" + m_name + "`;");
  EXPECT_EQ(m_admin.ExecuteSql(sql), 1) << sql << "\n" << m_admin.m_strLastError;
}

std::vector<std::vector<wxString>> ShellScratchDb::Rows(const wxString& sql) {
  std::vector<std::vector<wxString>> rows;
  m_admin.ExecuteSql("USE `" + m_name + "`;");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!m_admin.OpenQuery(sql, &stmt, 1000)) {
    ADD_FAILURE() << sql << "\n" << m_admin.m_strLastError;
    m_admin.FreeStatement(&stmt);
    return rows;
  }
  do {
    for (int r = 0; r < m_admin.GetFetchedRowCount(); ++r) {
      std::vector<wxString> row;
      for (int c = 0; c < m_admin.GetColumnCount(); ++c) row.push_back(m_admin.GetText(r, c));
      rows.push_back(row);
    }
  } while (m_admin.FetchNext(&stmt));
  m_admin.FreeStatement(&stmt);
  return rows;
}

}  // namespace vigil::test
