#pragma once
// Stores the users read back from a reader or a controller's own table into the user
// records: in SQL mode a batch at a time, each batch in one transaction; in file mode
// each user as it comes. The transfer calls Flush however it ends, so that the users
// read before a cancelled or failed command stay stored, as the transfer promises.
#include <cstdint>
#include <utility>
#include <vector>

#include "datastore/records/record_user.h"
#include "datastore/users_not_stored.h"

namespace vigil {

class CClientRecordStore;

class ReadBackStore {
 public:
  static constexpr size_t kBatchUsers = 2000;

  explicit ReadBackStore(CClientRecordStore& store) : m_store(store) {}

  // False when the user, or the batch he completed, could not be stored (reported).
  bool Add(uint32_t address, const UserRecord& rec);
  // Stores the users added and not stored yet. False when they could not be (reported).
  // The users the database refused since the last Flush, for their values, are named in
  // one message.
  bool Flush();

 private:
  bool StorePending();

  CClientRecordStore& m_store;
  std::vector<std::pair<int, UserRecord>> m_pending;
  std::vector<UserNotStored> m_notStored;
};

}  // namespace vigil
