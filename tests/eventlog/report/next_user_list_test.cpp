// The users the previous-user and next-user commands offer, over a table of users.
#include "event_test_data.h"
#include "eventlog/report/next_user_list.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

// Fills a small user table, asks ListNextUsers for lists in both directions, and compares
// addresses or entry texts. This helper drops the texts, so the filter cases read as plain address
// lists. The last test goes the other way, from an entry's text back to its address.
std::vector<int> Addresses(const std::vector<NextUserEntry>& entries) {
  std::vector<int> out;
  for (const NextUserEntry& e : entries) out.push_back(e.address);
  return out;
}

class NextUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    users.maxUsers = 200;
    users.AddUser(3, "Ann", "E003", 0, 0);
    users.AddUser(5, "", "E005", 0, 0);
    users.AddUser(8, "Ben", "E008", 0, 0);
    users.AddUser(9, "Cat", "E009", 0, 0);
    users.users[8].accMode = 0x40;
    users.users[3].accMode = 0x80;
  }
  std::vector<int> List(int start, int step, bool validOnly = false, bool namedOnly = false) {
    return Addresses(ListNextUsers(users, {start, step, validOnly, namedOnly, users.maxUsers}));
  }
  TableLookup users;
};

TEST_F(NextUsers, ThirtyUsersUpwardsFromTheCurrentOne) {
  const std::vector<NextUserEntry> entries = ListNextUsers(users, {120, 1, false, false, users.maxUsers});
  // Addresses without a user count too, with nothing after the colon: 120 to 149 makes 30.
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_EQ(entries.front().text, "0120:");
  EXPECT_EQ(entries.back().address, 149);
  EXPECT_EQ(ListNextUsers(users, {8, 1, false, false, users.maxUsers})[1].text, "0009:Cat");
}

TEST_F(NextUsers, FiltersAndTheEndsOfTheAddressRange) {
  EXPECT_EQ(List(5, -1), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  // The current user has no name: the list starts at the next named user.
  EXPECT_EQ(List(5, 1, false, true), (std::vector<int>{8, 9}));
  // Downwards from 9, the nameless user 5 is passed over, which leaves 3 as the last.
  EXPECT_EQ(List(9, -1, false, true), (std::vector<int>{9, 8, 3}));
  // Valid cards: access mode 64 or more.
  EXPECT_EQ(List(0, 1, true, false), (std::vector<int>{3, 8}));
  // 199 is the last address below maxUsers, so the list ends after one entry.
  EXPECT_EQ(List(199, 1), (std::vector<int>{199}));
  EXPECT_TRUE(List(200, 1).empty());
  EXPECT_TRUE(List(-1, -1).empty());
}

TEST(NextUserAddress, TheNumberBeforeTheColon) {
  EXPECT_EQ(NextUserAddress("0121:Ben", 7), 121);
  EXPECT_EQ(NextUserAddress("12345:", 7), 12345);
  // Without digits before the colon, the second argument comes back.
  EXPECT_EQ(NextUserAddress(":x", 7), 7);
}

}  // namespace
}  // namespace vigil::test
