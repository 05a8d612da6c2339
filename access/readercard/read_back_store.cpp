#include "access/readercard/read_back_store.h"

#include "datastore/client_record_store.h"
#include "datastore/record_sql.h"
#include "platform/message_box.h"

namespace vigil {

bool ReadBackStore::Add(uint32_t address, const UserRecord& rec) {
  m_pending.emplace_back(static_cast<int>(address), rec);
  return m_pending.size() < (m_store.m_bDbMode ? kBatchUsers : 1) || StorePending();
}

bool ReadBackStore::Flush() {
  const bool stored = StorePending();
  // The users the database refused, of every batch, in one message.
  ReportUsersNotStored(m_notStored);
  m_notStored.clear();
  return stored;
}

bool ReadBackStore::StorePending() {
  if (m_pending.empty()) return true;
  ZOdbcConnection& conn = m_store.m_odbc;
  const int first = m_pending.front().first, last = m_pending.back().first;
  const wxString failure = first == last ? wxString::Format("User %d could not be stored.", first)
                                         : wxString::Format("Users %d to %d could not be stored.", first, last);
  bool stored = true;
  if (m_store.m_bDbMode) {
    // A batch that fails is told in one message: its users and the driver's text.
    Transaction transaction(conn);
    stored = m_store.CommitUserRecordsSql(conn, transaction, m_pending, m_notStored, failure);
  } else {
    stored = m_store.WriteUserRecord(conn, m_pending.front().first, m_pending.front().second);
    if (!stored) AfxMessageBox(failure, MB_OK | MB_ICONERROR);
  }
  m_pending.clear();
  return stored;
}

}  // namespace vigil
