#pragma once
// What the client does when its database connection is lost: which driver diagnostics
// mean the connection is gone, when to try to reconnect next (a back-off that doubles
// from one second to half a minute), and the texts the operator sees once at the start
// of an outage and once when the database is back.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

// True for a diagnostic that means the connection itself is gone or cannot be made:
// SQL state class 08, or the MariaDB client's lost-connection and cannot-connect codes
// (2002, 2003, 2006 "server has gone away", 2013 "Lost connection", 2055), or a server
// shutting down (1053) or killing the session (1927).
bool IsConnectionLost(const wxString& sqlState, long nativeCode);

class ZOdbcOutage {
 public:
  static constexpr uint64_t kFirstRetryMs = 1000;
  static constexpr uint64_t kMaxRetryMs = 30000;

  bool Active() const { return m_active; }
  // The connection was lost at `now` and an immediate reconnect failed.
  void Begin(uint64_t now);
  bool RetryDue(uint64_t now) const { return m_active && now >= m_nextRetry; }
  // A reconnect attempt at `now` failed: the wait before the next one doubles.
  void RetryFailed(uint64_t now);
  // The next attempt may be made at once (a caller that cannot wait, such as the close).
  void MakeDue() { m_nextRetry = 0; }
  void End();
  uint64_t NextRetryAt() const { return m_nextRetry; }
  uint64_t CurrentDelay() const { return m_delay; }

 private:
  bool m_active = false;
  uint64_t m_delay = 0;
  uint64_t m_nextRetry = 0;
};

// The diagnostics of m_strLastError ("\t\t" state ":" message, one line each) as plain
// lines "state: message".
wxString PlainDiagnostics(const wxString& lastError);

// The message shown once when an outage starts: what failed (empty when the loss was
// found by a login after six idle hours) and why logging in again failed.
wxString OutageStartText(const wxString& database, const wxString& dsn, const wxString& failure,
                         const wxString& reconnectFailure);
// The error text of a transaction whose session was lost (and made again at once):
// nothing of the transaction was stored.
wxString TransactionLostText(const wxString& database, const wxString& dsn, const wxString& failure);
// The error text callers get while the database cannot be reached.
wxString OutageWaitText(const wxString& database, const wxString& dsn, uint64_t secondsToRetry);
// The note shown when a reconnect succeeded after an outage.
wxString OutageEndText(const wxString& database, const wxString& dsn);

}  // namespace vigil
