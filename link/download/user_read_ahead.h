#pragma once
// Reads the users of an address range ahead of a download, on a worker thread with a
// database connection of its own, so that reading the record store overlaps the
// exchanges with the controller instead of adding to them. The download asks for the
// users in increasing order; an address behind the window (or a range the worker
// cannot serve) is read directly on the caller's thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/record_user.h"

namespace vigil {

class CClientRecordStore;

class UserReadAhead {
 public:
  UserReadAhead(CClientRecordStore& store, uint32_t first, uint32_t last);
  ~UserReadAhead();
  UserReadAhead(const UserReadAhead&) = delete;
  UserReadAhead& operator=(const UserReadAhead&) = delete;

  // The record of user `u`, as ReadUserRecord gives it.
  bool Read(uint32_t u, UserRecord& rec);

 private:
  struct Entry {
    uint32_t address;
    bool readable;
    UserRecord record;
  };
  static constexpr size_t kWindow = 4096;

  void Work();

  CClientRecordStore& m_store;
  uint32_t m_first, m_last;
  std::unique_ptr<ZOdbcConnection> m_connection;  // SQL mode: the worker's own
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Entry> m_window;   // consecutive users from the window's first address
  uint32_t m_next;              // the next address the worker reads
  bool m_stop = false;
  bool m_working = false;
  std::thread m_worker;
};

}  // namespace vigil
