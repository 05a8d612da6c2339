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
  bool stored = true;
  if (m_store.m_bDbMode) {
    Transaction transaction(conn);
    std::vector<UserNotStored> refused;
    stored = transaction.Started() && m_store.WriteUserRecordsSql(conn, m_pending, refused);
    if (stored && !transaction.Commit()) {
      ReportLastError(conn);
      stored = false;
    }
    if (stored) m_notStored.insert(m_notStored.end(), refused.begin(), refused.end());
  } else {
    stored = m_store.WriteUserRecord(conn, m_pending.front().first, m_pending.front().second);
  }
  if (!stored) {
    const int first = m_pending.front().first, last = m_pending.back().first;
    AfxMessageBox(first == last ? wxString::Format("User %d could not be stored.", first)
                                : wxString::Format("Users %d to %d could not be stored.", first, last),
                  MB_OK | MB_ICONERROR);
  }
  m_pending.clear();
  return stored;
}

}  // namespace vigil
