#pragma once
// Reads the users of an address range ahead of a download, on a worker thread with a
// database connection of its own, so that reading the record store overlaps the
// exchanges with the controller instead of adding to them. The worker reads the users
// by range, a run at a time (in SQL mode one query for the run's users and, when asked
// for, one for their door-group sets), never a query per user. The download asks for
// the users in increasing order; an address behind the window (or a range the worker
// cannot serve) is read directly on the caller's thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/record_door_group.h"
#include "datastore/records/record_user.h"

namespace vigil {

class CClientRecordStore;

class UserReadAhead {
 public:
  // Users handed over together, and how many the window holds at most.
  static constexpr uint32_t kRunUsers = 1000;
  static constexpr size_t kWindow = 3 * kRunUsers;

  static constexpr int kNoDoorSets = -2;

  // `doorSetArea`: the users of door group 255 come with their own door-group set, of
  // which the doors and zones of this area are read (UserDoorSets), or kNoDoorSets.
  UserReadAhead(CClientRecordStore& store, uint32_t first, uint32_t last, int doorSetArea);
  ~UserReadAhead();
  UserReadAhead(const UserReadAhead&) = delete;
  UserReadAhead& operator=(const UserReadAhead&) = delete;

  // The record of user `u`, as ReadUserRecord gives it, and for a user of door group
  // 255 (when the sets were asked for) his set in `*set`, as GetUserDoorGroupSet gives
  // it in the area read. False when the record, or the set the user needs, cannot be
  // read.
  bool Read(uint32_t u, UserRecord& rec, UserDoorGroupSet* set = nullptr);

 private:
  struct Entry {
    uint32_t address;
    bool readable;
    UserRecord record;
    std::shared_ptr<const UserDoorGroupSet> set;  // door group 255 only
  };

  void Work();
  // Users `from` to `to` in `run`, read by range; a run whose reading fails is read
  // again user by user, so that a failure costs only the users it concerns.
  void ReadRun(ZOdbcConnection& conn, uint32_t from, uint32_t to, std::vector<Entry>& run);
  Entry ReadOne(ZOdbcConnection& conn, uint32_t u);
  // Whether the window can take the worker's next run (under m_mutex).
  bool HasRoomForRun() const { return m_window.size() + kRunUsers <= kWindow; }
  bool NeedsSet(const UserRecord& rec) const { return m_doorSetArea != kNoDoorSets && rec.doorGroup == 0xFF; }

  CClientRecordStore& m_store;
  uint32_t m_first, m_last;
  int m_doorSetArea;
  std::unique_ptr<ZOdbcConnection> m_connection;  // SQL mode: the worker's own
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Entry> m_window;   // consecutive users from the window's first address
  uint32_t m_next;              // the next address the worker hands over
  bool m_stop = false;
  bool m_working = false;
  std::thread m_worker;
};

}  // namespace vigil
