#include "link/download/user_read_ahead.h"

#include "datastore/client_record_store.h"
#include "datastore/user_door_sets.h"
#include "datastore/user_record_reader.h"

namespace vigil {

UserReadAhead::UserReadAhead(CClientRecordStore& store, uint32_t first, uint32_t last, int doorSetArea)
    : m_store(store), m_first(first), m_last(last), m_doorSetArea(doorSetArea), m_next(first) {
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
  std::vector<Entry> run;
  for (uint32_t from = m_first;; from += kRunUsers) {
    const uint32_t to = m_last - from < kRunUsers ? m_last : from + kRunUsers - 1;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_stop || HasRoomForRun(); });
      if (m_stop) return;
    }
    run.clear();
    ReadRun(conn, from, to, run);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (Entry& entry : run) m_window.push_back(std::move(entry));
      m_next = to + 1;
    }
    m_changed.notify_all();
    if (to == m_last) break;
  }
}

void UserReadAhead::ReadRun(ZOdbcConnection& conn, uint32_t from, uint32_t to, std::vector<Entry>& run) {
  {
    // The walk ends early when it fails (or at the capacity): the users it did not
    // hand out are read one by one below.
    UserRecordReader reader(m_store, conn, static_cast<int>(from), static_cast<int>(to));
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) run.push_back(Entry{static_cast<uint32_t>(address), true, rec, nullptr});
  }
  const size_t walked = run.size();
  for (uint32_t u = from + static_cast<uint32_t>(walked); u <= to; ++u) run.push_back(ReadOne(conn, u));

  // The sets of the walked users that need one, in one read from the first to the last.
  if (m_doorSetArea == kNoDoorSets) return;
  OwnSetSpan own;
  for (size_t i = 0; i < walked; ++i) own.Add(static_cast<int>(run[i].address), run[i].record);
  if (own.first < 0) return;
  UserDoorSets sets;
  const bool read = sets.Read(m_store, conn, own.first, own.last, m_doorSetArea);
  for (size_t i = 0; i < walked; ++i) {
    if (!NeedsSet(run[i].record)) continue;
    if (read) run[i].set = std::make_shared<const UserDoorGroupSet>(sets.Of(static_cast<int>(run[i].address)));
    else run[i] = ReadOne(conn, run[i].address);
  }
}

UserReadAhead::Entry UserReadAhead::ReadOne(ZOdbcConnection& conn, uint32_t u) {
  Entry entry{u, false, {}, nullptr};
  entry.readable = m_store.ReadUserRecord(conn, static_cast<int>(u), entry.record);
  if (!entry.readable || !NeedsSet(entry.record)) return entry;
  UserDoorSets sets;
  // A user whose set cannot be read is not handed out with no doors in its place.
  if (sets.Read(m_store, conn, static_cast<int>(u), static_cast<int>(u), m_doorSetArea))
    entry.set = std::make_shared<const UserDoorGroupSet>(sets.Of(static_cast<int>(u)));
  else
    entry.readable = false;
  return entry;
}

bool UserReadAhead::Read(uint32_t u, UserRecord& rec, UserDoorGroupSet* set) {
  if (m_working && u >= m_first && u <= m_last) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      // Users before `u` are not asked again: they leave the window. The worker hears of
      // it once the window has room for its next run again, not for every user, each
      // time to wake and wait again.
      const bool hadRoom = HasRoomForRun();
      while (!m_window.empty() && m_window.front().address < u) m_window.pop_front();
      if (!hadRoom && HasRoomForRun()) m_changed.notify_all();
      if (!m_window.empty()) {
        const Entry& entry = m_window.front();
        if (entry.address != u) break;  // behind the window
        rec = entry.record;
        if (entry.set && set) *set = *entry.set;
        return entry.readable;
      }
      if (m_next > u) break;  // read and dropped already
      m_changed.wait(lock, [this] { return !m_window.empty(); });
    }
  }
  const Entry entry = ReadOne(m_store.m_odbc, u);
  rec = entry.record;
  if (entry.set && set) *set = *entry.set;
  return entry.readable;
}

}  // namespace vigil
