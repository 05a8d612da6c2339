// Connection life, statements without results, transactions, diagnostics and the
// data-source lookup of ZOdbcConnection.
#include "datastore/odbc/odbc_connection.h"

#include "datastore/odbc/held_transaction_loss.h"
#include "datastore/odbc/odbc_database_select.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace vigil {

namespace {

SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

wxString FieldText(const char16_t* field, size_t capacity) {
  size_t n = 0;
  while (n < capacity && field[n]) ++n;
  return FromU16(std::u16string_view(field, n));
}

bool StoreName(char16_t (&field)[ZOdbcConnection::kNameCapacity], const wxString& name) {
  std::u16string u = ToU16(name);
  if (u.size() >= ZOdbcConnection::kNameCapacity) return false;
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy(u.begin(), u.end(), field);
  return true;
}

// A connection-string value, in braces when it holds characters that end or quote one.
wxString ConnValue(const wxString& value) {
  if (value.find_first_of(wxS(";{}= ")) == wxString::npos) return value;
  wxString out("{");
  for (wxUniChar c : value) {
    out += c;
    if (c == '}') out += c;
  }
  return out + "}";
}

uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

ZOdbcConnection::ZOdbcConnection() = default;

ZOdbcConnection::~ZOdbcConnection() { Close(nullptr); }

wxString ZOdbcConnection::GetDsnName() const { return FieldText(m_szDsn, kNameCapacity); }

bool ZOdbcConnection::SetDsnName(const wxString& name) { return StoreName(m_szDsn, name); }

wxString ZOdbcConnection::GetDatabaseName() const {
  return FieldText(m_szDatabase, kNameCapacity);
}

bool ZOdbcConnection::SetDatabaseName(const wxString& name) {
  return StoreName(m_szDatabase, name);
}

void ZOdbcConnection::CopySettingsFrom(const ZOdbcConnection& other) {
  std::copy(std::begin(other.m_szDsn), std::end(other.m_szDsn), m_szDsn);
  std::copy(std::begin(other.m_szDatabase), std::end(other.m_szDatabase), m_szDatabase);
  m_nEngine = other.m_nEngine;
}

void ZOdbcConnection::SetTickSource(std::function<uint64_t()> ticks) {
  m_ticks = std::move(ticks);
}

uint64_t ZOdbcConnection::Now() const { return m_ticks ? m_ticks() : SteadyMs(); }

int ZOdbcConnection::DriverLogin(const wxString& user, const wxString& password) {
  std::u16string dsn(m_szDsn);
  std::u16string u = ToU16(user);
  std::u16string p = ToU16(password);
  if (m_nEngine == kEngineMariaDB || m_nEngine == kEngineMariaDBAlt) {
    // The same login as SQLConnect, plus the request not to cache whole results, and
    // the session's character set named (the driver's default for wide calls): kept
    // queries read their text columns as UTF-8.
    std::u16string conn = ToU16("DSN=" + ConnValue(GetDsnName()) + ";UID=" + ConnValue(user) +
                                ";PWD=" + ConnValue(password) + ";NO_CACHE=1;CHARSET=utf8mb4;");
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = SQLDriverConnectW(m_hDbc, nullptr, W(conn), SQL_NTS, nullptr, 0, &outLen,
                                     SQL_DRIVER_NOPROMPT);
    std::fill(conn.begin(), conn.end(), u'\0');
    return Ok(rc);
  }
  return Ok(SQLConnectW(m_hDbc, W(dsn), SQL_NTS, W(u), SQL_NTS, W(p), SQL_NTS));
}

int ZOdbcConnection::Connect(const wxString& user, const wxString& password) {
  m_bDatabaseMissing = false;
  // A login on an open connection replaces it; the old session must not stay behind.
  if (m_hEnv != SQL_NULL_HENV || m_hDbc != SQL_NULL_HDBC) Drop(nullptr);
  const int connected = Login(user, password);
  if (!m_bReconnecting) {
    // A caller's own login ends an outage, whatever its result: one that fails leaves
    // the connection simply closed. Only a login made again after a loss keeps the
    // loss mark when it fails, so that it is tried again.
    if (!connected) m_bLinkLost = 0;
    m_outage.End();
    // A transaction that lost its session ends with the session it was begun on.
    m_bTransactionLost = false;
  }
  return connected;
}

int ZOdbcConnection::Login(const wxString& user, const wxString& password) {
  m_bDatabaseNotSelected = false;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_hEnv))) {
    m_hEnv = SQL_NULL_HENV;
    return 0;
  }
  SQLSetEnvAttr(m_hEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, m_hEnv, &m_hDbc))) {
    m_hDbc = SQL_NULL_HDBC;
    CollectErrors(SQL_NULL_HSTMT);
    Drop(nullptr);
    return 0;
  }
  SQLSetConnectAttr(m_hDbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
  if (!DriverLogin(user, password)) {
    m_bDatabaseMissing = DiagnosticsTellUnknownDatabase(SQL_HANDLE_DBC, m_hDbc);
    CollectErrors(SQL_NULL_HSTMT);
    Drop(nullptr);
    return 0;
  }
  m_bConnected = 1;
  m_bLinkLost = 0;
  m_strDsnInUse = GetDsnName();
  m_strUser = user;
  m_strPassword = password;
  Stamp();

  if (!SelectDatabase()) {
    // SelectDatabase has shown the failure (unless the database is missing, or this is a
    // quiet login after a loss) and left its text in m_strLastError.
    m_bDatabaseNotSelected = true;
    Drop(nullptr);
    return 0;
  }
  return 1;
}

void ZOdbcConnection::Close(SQLHSTMT* stmt) {
  Drop(stmt);
  m_bLinkLost = 0;
  m_bTransactionLost = false;
  m_outage.End();
}

void ZOdbcConnection::Drop(SQLHSTMT* stmt) {
  if (stmt) {
    ReleaseResultSet(*stmt);
    if (*stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, *stmt);
    *stmt = SQL_NULL_HSTMT;
  }
  m_strDsnInUse.clear();
  // The server ends the transaction of a session that is logged out or lost.
  m_bInTransaction = false;
  ForgetKeptQueries();
  if (m_bConnected) {
    // Logging out frees every statement of the connection, the bound one too.
    ReleaseResultSet(SQL_NULL_HSTMT);
    SQLDisconnect(m_hDbc);
    m_bConnected = 0;
  }
  if (m_hDbc != SQL_NULL_HDBC) {
    SQLFreeHandle(SQL_HANDLE_DBC, m_hDbc);
    m_hDbc = SQL_NULL_HDBC;
  }
  if (m_hEnv != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, m_hEnv);
    m_hEnv = SQL_NULL_HENV;
  }
}

int ZOdbcConnection::EnsureConnected() {
  // The transaction's failure stands until the caller ends it; its text stays.
  if (m_bTransactionLost) return 0;
  // Inside a transaction an idle time does not log in again: that would end the
  // transaction unseen. A session that died meanwhile fails the transaction below.
  if (m_bConnected && !m_bLinkLost &&
      (m_bInTransaction || Now() - m_tLastActivity < kIdleReconnectMs))
    return 1;
  // The login's own "USE" statement comes here while the session is still unmarked;
  // anything else during a login has nothing to work on.
  if (m_bReconnecting) return 0;
  if (m_outage.Active()) return RetryDuringOutage();
  if (m_bLinkLost) {
    // Found lost by a fetch or a blob transfer inside a transaction.
    if (m_bInTransaction) {
      LoseTransaction();
      return 0;
    }
    return RecoverLostLink();
  }
  if (m_strDsnInUse.empty()) return 0;
  // Idle for six hours: log in again; a server that cannot be reached starts an outage.
  if (ReconnectQuietly()) return 1;
  if (m_bLinkLost) {
    BeginOutage(wxString(), m_strLastError);
  } else if (m_bDatabaseNotSelected) {
    // The login got in but its USE failed: shown as that statement's failure, as at
    // every login, and not a second time by the caller's report.
    ShowFailedStatement();
  }
  return 0;
}

bool ZOdbcConnection::RunAgainAfterFailure(int pass) {
  FailTransactionIfLost();
  // Found lost outside a transaction: the next pass logs in again and runs the
  // statement once more.
  return pass == 0 && m_bLinkLost && !m_bInTransaction && !m_bReconnecting;
}

void ZOdbcConnection::FailTransactionIfLost() {
  if (m_bLinkLost && m_bInTransaction && !m_bReconnecting) LoseTransaction();
}

void ZOdbcConnection::LoseTransaction() {
  const wxString failure = m_strLastError;
  // Set before the login, whose logout ends m_bInTransaction.
  m_bTransactionLost = true;
  if (!ReconnectQuietly()) {
    BeginOutage(failure, m_strLastError);
    return;
  }
  SetLastError(TransactionLostText(GetDatabaseName(), GetDsnName(), failure));
  // A batch that holds the loss tells it in its own message.
  KeepLoss(*this, m_strLastError);
}

int ZOdbcConnection::ReconnectQuietly() {
  m_bReconnecting = true;
  const int connected = Reconnect();
  m_bReconnecting = false;
  return connected;
}

int ZOdbcConnection::RecoverLostLink() {
  const wxString failure = m_strLastError;
  if (ReconnectQuietly()) return 1;
  BeginOutage(failure, m_strLastError);
  return 0;
}

void ZOdbcConnection::BeginOutage(const wxString& failure, const wxString& reconnectFailure) {
  // The state is set before the message: whatever runs while the box is open fails
  // quietly instead of trying again or showing a second box.
  m_outage.Begin(Now());
  const wxString message =
      OutageStartText(GetDatabaseName(), GetDsnName(), failure, reconnectFailure);
  SetLastError(OutageWaitText(GetDatabaseName(), GetDsnName(), m_outage.CurrentDelay() / 1000));
  // A batch that holds the connection's losses tells this one in its own message.
  if (!KeepLoss(*this, message)) AfxMessageBox(message, MB_OK | MB_ICONWARNING);
  // The message told this failure: the caller's report of it shows nothing more.
  m_strShownError = m_strLastError;
}

int ZOdbcConnection::TellWhenBack(std::function<void()> back) {
  m_backListeners.emplace_back(++m_nextBackListener, std::move(back));
  return m_nextBackListener;
}

void ZOdbcConnection::StopTellingBack(int listener) {
  std::erase_if(m_backListeners, [listener](const auto& entry) { return entry.first == listener; });
}

int ZOdbcConnection::RetryDuringOutage() {
  const uint64_t now = Now();
  if (m_outage.RetryDue(now)) {
    if (ReconnectQuietly()) {
      m_outage.End();
      AfxMessageBox(OutageEndText(GetDatabaseName(), GetDsnName()), MB_OK | MB_ICONINFORMATION);
      // A copy: a listener may stop listening while it is told.
      const auto listeners = m_backListeners;
      for (const auto& [id, back] : listeners) back();
      return 1;
    }
    m_outage.RetryFailed(now);
  }
  const uint64_t wait = m_outage.NextRetryAt() - now;
  SetLastError(OutageWaitText(GetDatabaseName(), GetDsnName(), (wait + 999) / 1000));
  return 0;
}

int ZOdbcConnection::Reconnect() {
  Drop(nullptr);
  m_bDatabaseNotSelected = false;
  if (m_strUser.empty()) return 0;
  // Connect overwrites the stored credentials; pass copies.
  const wxString user = m_strUser;
  const wxString password = m_strPassword;
  return Connect(user, password);
}

void ZOdbcConnection::SetLastError(const wxString& text) {
  m_strLastError = text;
  m_strShownError.clear();
}

void ZOdbcConnection::ShowLastErrorOnce(unsigned style) {
  if (LastErrorShown()) return;
  // Held for the message of the batch whose transaction it ended.
  if (WithholdsError(*this, m_strLastError)) return;
  // Marked first: a message sink that runs other work while the box is open must not
  // show the same text again.
  m_strShownError = m_strLastError;
  // A batch that tells its failures itself keeps it for its own message.
  if (KeepFailure(*this, m_strLastError)) return;
  AfxMessageBox(m_strLastError, style);
}

void ZOdbcConnection::ShowLastError() { ShowLastErrorOnce(MB_OK | MB_ICONERROR); }

void ZOdbcConnection::ShowFailedStatement() { ShowLastErrorOnce(MB_OK); }

int ZOdbcConnection::ExecuteSql(const wxString& sql) { return Execute(sql, {}, true); }

int ZOdbcConnection::ExecuteSql(const wxString& sql, const SqlParams& params) { return Execute(sql, params, true); }

int ZOdbcConnection::RunSql(const wxString& sql, const SqlParams& params) { return Execute(sql, params, false); }

int ZOdbcConnection::Execute(const wxString& sql, const SqlParams& params, bool show) {
  for (int pass = 0; pass < 2; ++pass) {
    if (!EnsureConnected()) {
      // A transaction failed by a lost session tells it once, whoever found the loss.
      if (show && m_bTransactionLost) ShowLastError();
      return 0;
    }
    if (RunStatement(sql, params)) return 1;
    if (RunAgainAfterFailure(pass)) continue;
    if (show && !m_bReconnecting) {
      if (m_bTransactionLost)
        ShowLastError();
      else
        ShowFailedStatement();
    }
    break;
  }
  return 0;
}

int ZOdbcConnection::RunStatement(const wxString& sql, const SqlParams& params) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, m_hDbc, &stmt))) {
    CollectErrors(SQL_NULL_HSTMT);
    return 0;
  }
  int result = 0;
  SQLRETURN rc;
  if (params.empty()) {
    std::u16string text = ToU16(sql);
    rc = SQLExecDirectW(stmt, W(text), SQL_NTS);
  } else {
    BoundParams bound;
    rc = PrepareAndBind(sql, stmt, params, bound) ? SQLExecute(stmt) : SQL_ERROR;
  }
  if (Ok(rc) || rc == SQL_NO_DATA) {
    result = 1;
  } else {
    CollectErrors(stmt);
  }
  ReleaseResultSet(stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  Stamp();
  return result;
}

int ZOdbcConnection::PrepareAndBind(const wxString& sql, SQLHSTMT stmt, const SqlParams& params,
                                    BoundParams& bound) {
  std::u16string text = ToU16(sql);
  if (!Ok(SQLPrepareW(stmt, W(text), SQL_NTS))) return 0;
  return BindParams(stmt, params, bound);
}

int ZOdbcConnection::BindParams(SQLHSTMT stmt, const SqlParams& params, BoundParams& bound) {
  bound.lengths.assign(params.size(), 0);
  bound.utf8.assign(params.size(), std::string());
  const bool utf8 = IsMariaDb();
  // The last parameter first: the driver then sizes its parameter table once, where
  // binding in order grows it (and copies it) at every parameter of a long statement.
  for (size_t i = params.size(); i-- > 0;) {
    const SqlParam& p = params[i];
    const auto n = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN& ind = bound.lengths[i];
    SQLRETURN rc = SQL_ERROR;
    switch (p.GetKind()) {
      case SqlParam::Kind::Null:
        ind = SQL_NULL_DATA;
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr,
                              0, &ind);
        break;
      case SqlParam::Kind::Text: {
        const std::u16string& t = p.TextValue();
        if (utf8) {
          // The column size in bytes: the server counts the characters against the
          // column's width itself.
          std::string& bytes = bound.utf8[i];
          bytes = Utf8FromUtf16(t);
          ind = static_cast<SQLLEN>(bytes.size());
          rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR,
                                bytes.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                std::max<SQLULEN>(bytes.size(), 1), 0, bytes.data(), ind, &ind);
          break;
        }
        ind = static_cast<SQLLEN>(t.size() * sizeof(char16_t));
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                              t.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                              std::max<SQLULEN>(t.size(), 1), 0,
                              const_cast<char16_t*>(t.data()), ind, &ind);
        break;
      }
      case SqlParam::Kind::Int:
        ind = sizeof(int64_t);
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                              const_cast<int64_t*>(&p.IntValue()), 0, &ind);
        break;
      case SqlParam::Kind::UInt:
        ind = sizeof(uint64_t);
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_UBIGINT, SQL_BIGINT, 0, 0,
                              const_cast<uint64_t*>(&p.UIntValue()), 0, &ind);
        break;
      case SqlParam::Kind::Double:
        ind = sizeof(double);
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                              const_cast<double*>(&p.DoubleValue()), 0, &ind);
        break;
      case SqlParam::Kind::Binary: {
        const std::vector<uint8_t>& b = p.BinaryValue();
        ind = static_cast<SQLLEN>(b.size());
        rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                              std::max<SQLULEN>(b.size(), 1), 0,
                              const_cast<uint8_t*>(b.data()), ind, &ind);
        break;
      }
    }
    if (!Ok(rc)) return 0;
  }
  return 1;
}

int ZOdbcConnection::BeginTransaction() {
  for (int pass = 0; pass < 2; ++pass) {
    if (!EnsureConnected()) return 0;
    // On MariaDB switching auto-commit off is a statement to the server, which finds a
    // session that died while idle: it is replaced and the switch made on the new one.
    SQLRETURN rc = SQLSetConnectAttr(m_hDbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (Ok(rc)) {
      m_bInTransaction = true;
      Stamp();
      return 1;
    }
    CollectErrors(SQL_NULL_HSTMT);
    if (!RunAgainAfterFailure(pass)) break;
  }
  return 0;
}

int ZOdbcConnection::EndTransaction(SQLSMALLINT completion) {
  int result = 0;
  if (!m_bTransactionLost && m_bConnected && !m_bLinkLost) {
    result = Ok(SQLEndTran(SQL_HANDLE_DBC, m_hDbc, completion));
    if (!result) CollectErrors(SQL_NULL_HSTMT);
  }
  // A session lost during the transaction, or at its end: the server rolled it back.
  if (!m_bTransactionLost) FailTransactionIfLost();
  if (m_bTransactionLost) {
    // The connection is made again already (or in an outage), in auto-commit; the
    // error text that told the loss stays.
    m_bTransactionLost = false;
    m_bInTransaction = false;
    return completion == SQL_ROLLBACK ? 1 : 0;
  }
  m_bInTransaction = false;
  if (!m_bConnected) return 0;
  SQLSetConnectAttr(m_hDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                    0);
  Stamp();
  return result;
}

int ZOdbcConnection::Commit() { return EndTransaction(SQL_COMMIT); }

int ZOdbcConnection::Rollback() { return EndTransaction(SQL_ROLLBACK); }

void ZOdbcConnection::CollectErrors(SQLHSTMT stmt) {
  SetLastError(wxString());
  SQLSMALLINT type = SQL_HANDLE_STMT;
  SQLHANDLE handle = stmt;
  if (handle == SQL_NULL_HANDLE) {
    type = SQL_HANDLE_DBC;
    handle = m_hDbc;
  }
  if (handle == SQL_NULL_HANDLE) {
    type = SQL_HANDLE_ENV;
    handle = m_hEnv;
  }
  if (handle == SQL_NULL_HANDLE) return;
  for (SQLSMALLINT rec = 1;; ++rec) {
    char16_t state[6] = {};
    char16_t message[2050] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, reinterpret_cast<SQLWCHAR*>(state), &native,
                                  reinterpret_cast<SQLWCHAR*>(message), 2050, &length);
    if (!Ok(rc)) break;
    const wxString stateText = FieldText(state, 6);
    if (IsConnectionLost(stateText, native)) m_bLinkLost = 1;
    m_strLastError << "\t\t" << stateText << ":" << FieldText(message, 2050) << "\n";
  }
}

SQLRETURN ZOdbcConnection::NextDataSource(wxString& name, SQLUSMALLINT direction, SQLHENV env) {
  char16_t dsn[33] = {};
  char16_t description[33] = {};
  SQLSMALLINT dsnLen = 0;
  SQLSMALLINT descLen = 0;
  SQLRETURN rc = SQLDataSourcesW(env, direction, reinterpret_cast<SQLWCHAR*>(dsn), 33, &dsnLen,
                                 reinterpret_cast<SQLWCHAR*>(description), 33, &descLen);
  switch (rc) {
    case SQL_SUCCESS:
    case SQL_SUCCESS_WITH_INFO:
      name = FieldText(dsn, 33);
      break;
    case SQL_NO_DATA:
      SetLastError("No more DSNs to enumerate");
      break;
    case SQL_INVALID_HANDLE:
      SetLastError("Invalid Handle");
      break;
    case SQL_ERROR: {
      char16_t state[6] = {};
      char16_t message[512] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLGetDiagRecW(SQL_HANDLE_ENV, env, 1, reinterpret_cast<SQLWCHAR*>(state), &native,
                     reinterpret_cast<SQLWCHAR*>(message), 512, &length);
      SetLastError(wxString::Format("SQL_ERROR: %s:%s", FieldText(state, 6), FieldText(message, 512)));
      break;
    }
    default:
      SetLastError("Unknown ERROR");
      break;
  }
  return rc;
}

int ZOdbcConnection::DsnExists(const wxString& name) {
  SQLHENV env = SQL_NULL_HENV;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    SetLastError("SQLAllocHandle failed");
    return 0;
  }
  if (!Ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                        0))) {
    SetLastError("SQLSetEnvAttr failed to set ODBC version");
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
  }
  int found = 0;
  wxString current;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (Ok(NextDataSource(current, direction, env))) {
    if (current == name) {
      found = 1;
      break;
    }
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return found;
}

}  // namespace vigil
