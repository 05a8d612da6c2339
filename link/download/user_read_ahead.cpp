#include "link/download/user_read_ahead.h"

#include "datastore/client_record_store.h"

namespace vigil {

UserReadAhead::UserReadAhead(CClientRecordStore& store, uint32_t first, uint32_t last)
    : m_store(store), m_first(first), m_last(last), m_next(first) {
  if (first > last) return;
  if (store.m_bDbMode) {
    m_connection = std::make_unique<ZOdbcConnection>();
    m_connection->CopySettingsFrom(store.m_odbc);
    // Without a connection of its own the worker does not run: every user is then
    // read on the caller's thread.
    if (m_connection->Connect(store.m_odbc.GetUserName(), store.m_odbc.GetPassword()) != 1) return;
  }
  m_working = true;
  m_worker = std::thread([this] { Work(); });
}

UserReadAhead::~UserReadAhead() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_worker.joinable()) m_worker.join();
  if (m_connection && m_connection->IsConnected()) m_connection->Close();
}

void UserReadAhead::Work() {
  ZOdbcConnection& conn = m_connection ? *m_connection : m_store.m_odbc;
  for (uint32_t u = m_first;; ++u) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_stop || m_window.size() < kWindow; });
      if (m_stop) return;
    }
    Entry entry{u, false, {}};
    entry.readable = m_store.ReadUserRecord(conn, static_cast<int>(u), entry.record);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_window.push_back(entry);
      m_next = u + 1;
    }
    m_changed.notify_all();
    if (u == m_last) break;
  }
}

bool UserReadAhead::Read(uint32_t u, UserRecord& rec) {
  if (m_working && u >= m_first && u <= m_last) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      // Users before `u` are not asked again: they leave the window.
      while (!m_window.empty() && m_window.front().address < u) m_window.pop_front();
      m_changed.notify_all();
      if (!m_window.empty()) {
        if (m_window.front().address != u) break;  // behind the window
        rec = m_window.front().record;
        return m_window.front().readable;
      }
      if (m_next > u) break;  // read and dropped already
      m_changed.wait(lock, [this] { return !m_window.empty(); });
    }
  }
  return m_store.ReadUserRecord(m_store.m_odbc, static_cast<int>(u), rec);
}

}  // namespace vigil
