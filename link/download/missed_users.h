#pragma once
// The users a download's pass over its range could not read (the record store was away,
// as in an outage), given to the download again before the controller's turn ends.
#include <cstdint>
#include <functional>
#include <set>

namespace vigil {

class ZOdbcConnection;

// Sends the users of `missed` again, a run of consecutive addresses at a time:
// `sendRun(from, to)` reads the run by range, sends what it reads and notes in `missed`
// each user it still cannot read. The store's connection is first made due for its next
// try, since a store that was away may be back before that try would come. Stops at the
// first run for which `sendRun` returns false (a command failed or the operator
// cancelled), and returns false then. Afterwards `missed` holds the users noted again.
bool SendMissedUsersAgain(ZOdbcConnection& store, std::set<uint32_t>& missed,
                          const std::function<bool(uint32_t from, uint32_t to)>& sendRun);

}  // namespace vigil
