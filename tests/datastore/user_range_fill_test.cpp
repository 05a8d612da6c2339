// The statements of the range fill in SQL mode: the runs of counting card numbers it
// stores with one statement each, and the texts of both dialects (SQL Server's card
// column is signed, so a run never crosses 2^63 and its numbers are cast to BIGINT).
#include "datastore/user_range_fill.h"

#include <gtest/gtest.h>

namespace vigil {

// Sits outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// which doesn't search unnamed namespaces; a failed comparison of run vectors then prints readable
// runs.
void PrintTo(const CardRun& run, std::ostream* os) {
  *os << "{" << run.first << "-" << run.last << " from " << run.card << (run.counting ? " counting}" : " same}");
}

namespace {

// 2^63, the first number that turns negative in a signed 64-bit column: kSign + 5 appears as
// -9223372036854775803 in the SQL Server texts below.
constexpr uint64_t kSign = uint64_t(1) << 63;

// Gives consecutive users consecutive cards, except that card 0 is repeated for everyone.
UserCards Counting(int first, int count, uint64_t card) {
  UserCards cards;
  for (int i = 0; i < count; ++i) {
    cards.emplace_back(first + i, card);
    // Unsigned overflow wraps to 0, where this test then holds it: starting at 2^64 - 2, four
    // users get 2^64 - 2, 2^64 - 1, 0 and 0.
    if (card != 0) ++card;
  }
  return cards;
}

struct RunCase {
  const char* name;
  UserCards cards;
  // Expected in address order, with both end addresses inclusive.
  std::vector<CardRun> runs;
};

// A run needs adjacent addresses and cards that either all step by one or all repeat. Its first
// two users settle which: cards 5, 5, 6 give a repeating run of two, then 6 alone. A run of one
// user is expected as not counting.
TEST(UserRangeFillTest, CardRunsSplitWhereTheNumbersStopCountingOrCross2To63) {
  const RunCase cases[] = {
      {"one run", Counting(10, 2000, 1000), {{10, 2009, 1000, true}}},
      {"card 0 for all", Counting(0, 5, 0), {{0, 4, 0, false}}},
      {"a single user", Counting(7, 1, 42), {{7, 7, 42, false}}},
      {"across 2^63", Counting(0, 4, kSign - 2), {{0, 1, kSign - 2, true}, {2, 3, kSign, true}}},
      // After the last number the counter is 0 and stays 0.
      {"past 2^64", Counting(0, 4, ~uint64_t(0) - 1), {{0, 1, ~uint64_t(0) - 1, true}, {2, 3, 0, false}}},
      {"a gap in the addresses", UserCards{{1, 5}, {2, 6}, {4, 7}}, {{1, 2, 5, true}, {4, 4, 7, false}}},
      {"numbers not counting", UserCards{{1, 5}, {2, 5}, {3, 6}}, {{1, 2, 5, false}, {3, 3, 6, false}}},
  };
  for (const RunCase& c : cases) EXPECT_EQ(CardRuns(c.cards), c.runs) << c.name;
}

TEST(UserRangeFillTest, StatementTextsOfBothDialects) {
  const CVigilClientDB_MariaDB maria;
  const CVigilClientDB_MSSQL mssql;
  // 2,000 users, so the last card is kSign + 5 + 1999 = 9223372036854777812, the upper bound of
  // the MariaDB select.
  const CardRun counting{2000, 3999, kSign + 5, true};
  const CardRun same{0, 9, 0, false};
  // Placed after the card assignment when there is a run; an empty text must leave no stray comma.
  const wxString set = "u.NAME_FIRST=?,u.TIME_ZONE=?";
  struct TextCase {
    const char* name;
    wxString text;
    const char* expected;
  } cases[] = {
      {"MariaDB cards of a run", SelectRunCardsSql(maria, false, counting),
       "SELECT TAG64 FROM Tbl_Tags_UID WHERE TAG64 BETWEEN 9223372036854775813 AND 9223372036854777812 "
       "LOCK IN SHARE MODE;"},
      {"SQL Server cards of a run", SelectRunCardsSql(mssql, true, counting),
       "SELECT TAG64 FROM Tbl_Tags_UID WITH (HOLDLOCK) WHERE TAG64 BETWEEN -9223372036854775803 AND "
       "-9223372036854773804;"},
      {"MariaDB update of a counting run", UpdateUserRangeSql(maria, false, set, 0, 5000, &counting),
       "UPDATE Tbl_users_profile u JOIN Tbl_Tags_UID t ON t.TAG64 = 9223372036854775813 + (u.ADDR_of_CTL - 2000) "
       "SET u.TAG1_IDX=t.fid,u.NAME_FIRST=?,u.TIME_ZONE=? WHERE u.ADDR_of_CTL BETWEEN 2000 AND 3999;"},
      {"SQL Server update of a counting run", UpdateUserRangeSql(mssql, true, set, 0, 5000, &counting),
       "UPDATE u SET u.TAG1_IDX=t.fid,u.NAME_FIRST=?,u.TIME_ZONE=? FROM Tbl_users_profile AS u JOIN Tbl_Tags_UID AS t "
       "ON t.TAG64 = CAST(-9223372036854775803 AS BIGINT) + (u.ADDR_of_CTL - 2000) "
       "WHERE u.ADDR_of_CTL BETWEEN 2000 AND 3999;"},
      {"MariaDB update with card 0 and no other column", UpdateUserRangeSql(maria, false, "", 0, 5000, &same),
       "UPDATE Tbl_users_profile u JOIN Tbl_Tags_UID t ON t.TAG64 = 0 SET u.TAG1_IDX=t.fid "
       "WHERE u.ADDR_of_CTL BETWEEN 0 AND 9;"},
      {"MariaDB update without cards", UpdateUserRangeSql(maria, false, set, 10, 20, nullptr),
       "UPDATE Tbl_users_profile u SET u.NAME_FIRST=?,u.TIME_ZONE=? WHERE u.ADDR_of_CTL BETWEEN 10 AND 20;"},
      {"SQL Server update without cards", UpdateUserRangeSql(mssql, true, set, 10, 20, nullptr),
       "UPDATE u SET u.NAME_FIRST=?,u.TIME_ZONE=? FROM Tbl_users_profile AS u WHERE u.ADDR_of_CTL BETWEEN 10 AND 20;"},
  };
  // With a run, the WHERE clause takes the run's addresses instead of the 0 to 5000 passed in;
  // with a null run it takes the passed range.
  for (const TextCase& c : cases) EXPECT_EQ(c.text.utf8_string(), c.expected) << c.name;
}

}  // namespace
}  // namespace vigil
