/*
 * Groups the missed addresses into runs and hands each run to the caller's function, stopping at
 * the first failure.
 */
#include "link/download/missed_users.h"

#include <utility>

#include "datastore/odbc/odbc_connection.h"

namespace vigil {

bool SendMissedUsersAgain(ZOdbcConnection& store, std::set<uint32_t>& missed,
                          const std::function<bool(uint32_t from, uint32_t to)>& sendRun) {
  if (missed.empty()) return true;
  store.ReconnectWithoutDelay();
  // Emptied before the loop because sendRun adds to the same set; the loop walks its own copy.
  const std::set<uint32_t> again = std::exchange(missed, {});
  for (auto u = again.begin(); u != again.end();) {
    const uint32_t from = *u;
    uint32_t to = from;
    // Addresses 3, 4, 5 and 9 give the runs 3 to 5 and 9 to 9.
    for (++u; u != again.end() && *u == to + 1; ++u) ++to;
    if (!sendRun(from, to)) return false;
  }
  return true;
}

}  // namespace vigil
