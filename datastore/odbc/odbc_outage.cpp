/*
 * Judges from a driver diagnostic whether the connection is gone, paces the reconnect attempts and
 * words the messages about an outage. ZOdbcOutage reads no clock and makes no attempt itself: its
 * caller passes the time in milliseconds, and Begin, RetryFailed and RetryDue must all be given
 * the same clock. Begin opens an outage, RetryFailed pushes the next attempt further off, and End
 * returns to the idle state. The text functions keep no state and run raw driver errors through
 * PlainDiagnostics.
 */
#include "datastore/odbc/odbc_outage.h"

#include <algorithm>

namespace vigil {

bool IsConnectionLost(const wxString& sqlState, long nativeCode) {
  // Class 08 decides alone, whatever the native code; with another state, such as HY000 with 2006,
  // the code decides.
  if (sqlState.StartsWith("08")) return true;
  switch (nativeCode) {
    case 1053:  // server shutdown in progress
    case 1927:  // connection killed
    case 2002:  // cannot connect through the socket
    case 2003:  // cannot connect to the host
    case 2006:  // server has gone away
    case 2013:  // lost connection during query
    case 2055:  // lost connection, with the system error
      return true;
    default:
      return false;
  }
}

void ZOdbcOutage::Begin(uint64_t now) {
  m_active = true;
  m_delay = kFirstRetryMs;
  m_nextRetry = now + m_delay;
}

void ZOdbcOutage::RetryFailed(uint64_t now) {
  // Starting from Begin, the waits run 1000, 2000, 4000, 8000, 16000 and then 30000 ms, since
  // 32000 is capped.
  m_delay = std::min(m_delay * 2, kMaxRetryMs);
  m_nextRetry = now + m_delay;
}

void ZOdbcOutage::End() {
  m_active = false;
  m_delay = 0;
  m_nextRetry = 0;
}

wxString PlainDiagnostics(const wxString& lastError) {
  wxString out;
  wxString rest = lastError;
  while (!rest.empty()) {
    wxString line = rest.BeforeFirst('\n');
    rest = rest.AfterFirst('\n');
    line.Trim(false).Trim(true);
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // Splits at the first colon, so colons inside the message stay: "08S01:host: gone" becomes
    // "08S01: host: gone".
    if (colon != wxString::npos) line = line.substr(0, colon) + ": " + line.substr(colon + 1);
    if (!out.empty()) out += "\n";
    out += line;
  }
  return out.empty() ? wxString("no diagnostic from the driver") : out;
}

namespace {

wxString Which(const wxString& database, const wxString& dsn) {
  return wxString::Format("the database \"%s\" (data source \"%s\")", database, dsn);
}

}  // namespace

wxString OutageStartText(const wxString& database, const wxString& dsn, const wxString& failure,
                         const wxString& reconnectFailure) {
  // An empty failure drops the whole paragraph; PlainDiagnostics would otherwise put its
  // placeholder text there.
  const wxString whatFailed =
      failure.empty() ? wxString() : "What failed:\n" + PlainDiagnostics(failure) + "\n\n";
  return wxString::Format(
      "The connection to %s was lost.\n\n%sReconnecting failed:\n%s\n\n"
      "The program keeps trying to reconnect and tells you when the database is back. "
      "Until then, actions that need the database fail.",
      Which(database, dsn), whatFailed, PlainDiagnostics(reconnectFailure));
}

wxString TransactionLostText(const wxString& database, const wxString& dsn, const wxString& failure) {
  return wxString::Format(
      "The connection to %s was lost during a transaction and has been made again. "
      "Nothing of the transaction was stored.\n\nWhat failed:\n%s",
      Which(database, dsn), PlainDiagnostics(failure));
}

wxString OutageWaitText(const wxString& database, const wxString& dsn, uint64_t secondsToRetry) {
  return wxString::Format(
      "The connection to %s is lost; the next attempt to reconnect is in %llu s.",
      Which(database, dsn), static_cast<unsigned long long>(secondsToRetry));
}

wxString OutageEndText(const wxString& database, const wxString& dsn) {
  return wxString::Format("The connection to %s is back.", Which(database, dsn));
}

}  // namespace vigil
