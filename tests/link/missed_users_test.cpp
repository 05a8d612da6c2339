// The second sending of the users a download's pass missed: by runs of consecutive
// addresses, keeping the users still missed, stopping where a run is not sent.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "datastore/odbc/odbc_connection.h"
#include "link/download/missed_users.h"

namespace vigil::test {
namespace {

using Runs = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(MissedUsers, RunsOfConsecutiveUsersAreSentAgainAndTheUsersStillMissedKept) {
  struct Case {
    const char* name;
    std::set<uint32_t> missed;
    std::set<uint32_t> stillMissed;  // noted again by the runs
    uint32_t refusedRunStart;        // a run starting here is not sent (0: none)
    bool result;
    Runs runs;                       // the runs given to the sender
    std::set<uint32_t> after;        // `missed` afterwards
  };
  const Case cases[] = {
      {"none missed", {}, {}, 0, true, {}, {}},
      {"one user", {7}, {}, 0, true, {{7, 7}}, {}},
      {"runs split at the gaps", {4, 5, 7, 9, 10, 11, 50000}, {}, 0, true,
       {{4, 5}, {7, 7}, {9, 11}, {50000, 50000}}, {}},
      {"still missed are kept", {4, 5, 7, 9, 10, 11}, {5, 10}, 0, true, {{4, 5}, {7, 7}, {9, 11}}, {5, 10}},
      {"a run not sent ends the sending", {4, 5, 7, 9, 10, 11}, {5}, 7, false, {{4, 5}, {7, 7}}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZOdbcConnection store;
    std::set<uint32_t> missed = c.missed;
    Runs runs;
    const bool result = SendMissedUsersAgain(store, missed, [&](uint32_t from, uint32_t to) {
      runs.emplace_back(from, to);
      for (uint32_t u = from; u <= to; ++u) {
        if (c.stillMissed.count(u)) missed.insert(u);
      }
      return from != c.refusedRunStart;
    });
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.runs, runs);
    EXPECT_EQ(c.after, missed);
  }
}

}  // namespace
}  // namespace vigil::test
