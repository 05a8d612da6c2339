// The client's own events (operator login, logout, manual door commands) as rows of
// "Eventlog", which the server creates and fills with controller events.
#include "datastore/client_record_store.h"
#include "datastore/records/record_event.h"
#include "datastore/record_sql.h"

namespace vigil {

bool CClientRecordStore::InsertEventLog(const uint8_t* packet, uint8_t node, uint8_t ctlType) {
  const EventLogRow row = MakeEventLogRow(packet, node, ctlType);
  if (m_odbc.m_nEngine == ZOdbcConnection::kEngineFiles) return false;
  if (!m_odbc.RunSql(FormatEventLogInsert(row))) {
    // An unreachable database has been reported by the connection itself; the caller
    // keeps the event for later.
    if (!m_odbc.IsLinkDown()) ReportLastError(m_odbc);
    return false;
  }
  return true;
}

}  // namespace vigil
