/*
 * Stores event records in two places: a day file, as raw bytes, and the Eventlog table, as one row
 * each. The day-file side can take a record in several pieces and holds the file's lock from the
 * first piece to the last. The database side opens its table once, then inserts rows and reads
 * back their index, connecting again when the session was lost. Diagnose links the two halves of
 * that recovery: it builds the error text and also sets the flag that Insert checks.
 */
#include "event_sink.h"

#include "eventlog_table.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "datastore/odbc/odbc_outage.h"
#include "link/hex_text.h"

namespace vigil::sim {

// The record's own date names the file, so 5 March of year 24 gives 20240305.msg. A month or day
// out of range falls back to today's local date.
std::string DayFileSink::PathFor(const EventRecord& r) const {
  int year = 2000 + r.year, month = r.month, day = r.day;
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d%02d.msg", year, month, day);
  return m_folder + "/" + name;
}

// The pieces of a record must come in order, starting at offset 0, because only that call opens
// and locks the file. The call that reaches the record's full size closes it.
bool DayFileSink::Append(const EventRecord& record, size_t offset, size_t count,
                         std::string& error) {
  const std::string path = PathFor(record);
  int failure = 0;
  if (offset == 0 && !m_writer.Open(path, kDayFileLockWait, failure)) {
    error = path + ": " + std::strerror(failure);
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record) + offset;
  if (!m_writer.Append(bytes, count, failure)) {
    error = path + ": " + std::strerror(failure);
    // A failed write was taken back. A record begun by an earlier call stays pending,
    // with the lock still held, for a later try; a new one is given up.
    if (offset == 0 && !m_writer.Close(failure))
      error += std::string("; ") + std::strerror(failure);
    return false;
  }
  if (offset + count < sizeof record) return true;  // the rest comes later, under the lock
  if (!m_writer.Close(failure)) {
    error = path + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

namespace {

// Joins bytes with the highest first, whatever the host's byte order: 0x12, 0x34 gives 4660. Sizes
// up to 4 fit the result.
uint32_t BigEndian(const EventRecord& r, size_t offset, size_t size) {
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v = v << 8 | b[offset + i];
  return v;
}

// The multi-byte fields read through BigEndian are stored in the record with the high byte first.
// TAG_UID joins two of them, the high card half shifted up by 16 bits: halves 1 and 2 give 65538.
std::string InsertText(const EventRecord& r) {
  namespace off = event_offset;
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  // Every value is a number taken from the record's bytes; nothing is text.
  char sql[1024];
  std::snprintf(
      sql, sizeof sql,
      "INSERT INTO Eventlog (TM_EVENT, TM_REC, CTL_TYPE, CTL_NODE, SUB_NODE, DOORNO, LOG_CODE,"
      " LOG_SUBCODE, LOG_SUBFUNC, LOG_EXTCODE, LOG_LEVEL, LOG_NUMBER, USER_ADDR, TAG_UID,"
      " TAG_PAY, TAG_BALANCE, LOG_LEN, LOG_BUFFER, LOG_TYPE, LOG_IMAGE, LOG_FLAG, AREA_CODE)"
      " VALUES ('%04d-%02d-%02d %02d:%02d:%02d', NOW(), %u, %u, %u, %u, %u, %u, %u, %u, %u,"
      " %u, %u, %u, %u, %u, %u, X'%s', %u, %u, 0, %u)",
      2000 + r.year, r.month, r.day, r.hour, r.minute, r.second, r.CTL_TYPE, r.CTL_NODE,
      b[off::SUB_NODE], b[off::DOORNO], r.LOG_CODE, b[off::LOG_SUBCODE], b[off::LOG_SUBFUNC],
      b[off::LOG_EXTCODE], b[off::LOG_LEVEL], BigEndian(r, off::LOG_NUMBER, 4),
      BigEndian(r, off::USER_ADDR, 2),
      BigEndian(r, off::CARD_HIGH, 2) << 16 | BigEndian(r, off::CARD_LOW, 2),
      BigEndian(r, off::TAG_PAY, 2), BigEndian(r, off::TAG_BALANCE, 2), r.LOG_LEN,
      HexTextFromBytes(r.LOG_BUFFER, sizeof r.LOG_BUFFER).substr(2).c_str(), r.LOG_TYPE,
      r.LOG_IMAGE, r.AREA_CODE);
  return sql;
}

}  // namespace

EventlogSink::~EventlogSink() { Disconnect(); }

// Reads all diagnostic records of the handle, since a later one may be what shows the lost
// connection, but returns the first as the message. It must run before the handle is freed.
std::string EventlogSink::Diagnose(short handleType, void* handle) {
  std::string first;
  for (SQLSMALLINT rec = 1;; ++rec) {
    SQLCHAR state[8] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(
            SQLGetDiagRec(handleType, handle, rec, state, &native, text, sizeof text, &len)))
      break;
    const std::string stateText(reinterpret_cast<char*>(state));
    if (IsConnectionLost(wxString(stateText), native)) m_lost = true;
    if (first.empty()) first = stateText + ": " + reinterpret_cast<char*>(text);
  }
  return first.empty() ? std::string("ODBC error") : first;
}

// Frees the connection before the environment that owns it. Null checks and resets let it run on a
// half-built or already closed session.
void EventlogSink::Disconnect() {
  if (m_dbc) {
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
  }
  if (m_env) {
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_env = nullptr;
  }
}

bool EventlogSink::Connect(std::string& error) {
  m_lost = false;
  // The ODBC version must be set on the environment before a connection handle can be allocated
  // from it.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)) ||
      !SQL_SUCCEEDED(SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                   reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
      !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
    error = "cannot allocate ODBC handles";
    Disconnect();
    return false;
  }
  std::string text = m_connection;
  const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    error = "connect failed: " + Diagnose(SQL_HANDLE_DBC, m_dbc);
    // This handle never connected, so it is freed here and Disconnect skips SQLDisconnect.
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    Disconnect();
    return false;
  }
  return true;
}

bool EventlogSink::Open(const std::string& connection, std::string& error) {
  m_connection = connection;
  if (!Connect(error)) return false;
  return Execute(kEventlogTableSql, error);
}

bool EventlogSink::Execute(const std::string& sql, std::string& error) {
  SQLHSTMT stmt = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt))) {
    error = Diagnose(SQL_HANDLE_DBC, m_dbc);
    return false;
  }
  // ODBC takes a non-const pointer, so the call works on a copy.
  std::string text = sql;
  const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  // SQL_NO_DATA means that the statement ran but touched no rows, which is no error.
  const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!ok) error = Diagnose(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

bool EventlogSink::Insert(const EventRecord& r, uint64_t& recIndex, std::string& error) {
  if (m_connection.empty()) {
    error = "no database";
    return false;
  }
  // A session the server ended fails the first pass; the second runs on a new one.
  // Only an insert that failed is run again, so a row is never stored twice.
  for (int pass = 0; pass < 2; ++pass) {
    // After a lost session the handle is null, so this connects on the second pass, or on a later
    // call if an earlier reconnect failed.
    if (!m_dbc && !Connect(error)) {
      error = "database unreachable, event not stored: " + error;
      return false;
    }
    m_lost = false;
    if (Execute(InsertText(r), error)) return ReadInsertedIndex(recIndex, error);
    // Any other error, such as a rejected statement, would fail again on a new session, so it ends
    // here.
    if (!m_lost) return false;
    Disconnect();
  }
  return false;
}

// LAST_INSERT_ID() belongs to the session, so this must use the connection that made the insert,
// before another insert runs on it.
bool EventlogSink::ReadInsertedIndex(uint64_t& recIndex, std::string& error) {
  SQLHSTMT stmt = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt))) {
    error = Diagnose(SQL_HANDLE_DBC, m_dbc);
    return false;
  }
  SQLCHAR query[] = "SELECT LAST_INSERT_ID()";
  SQLUBIGINT id = 0;
  SQLLEN ind = 0;
  const bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, query, SQL_NTS)) &&
                  SQL_SUCCEEDED(SQLFetch(stmt)) &&
                  SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_UBIGINT, &id, sizeof id, &ind));
  if (!ok) error = Diagnose(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  recIndex = id;
  return ok;
}

}  // namespace vigil::sim
