// Picking a day's events per user for the time-clock export: in/out pairs without
// per-class picking, the earliest event of each time class with it.
#include "eventlog/sorting/message_sorting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil::test {
namespace {

MessageSortNode Node(uint32_t user, uint32_t time, uint8_t timeClass = 0, uint64_t number = 0) {
  MessageSortNode node;
  node.key = user;
  node.time = time;
  node.timeClass = timeClass;
  node.recordNumber = number;
  node.record.LOG_CODE = static_cast<uint8_t>(number);
  return node;
}

// "user:time/class#number" of every node in walk order.
std::vector<std::string> Walked(const CMessageSorting& list) {
  std::vector<std::string> out;
  list.Walk([&out](const MessageSortNode& node, const MessageSortNode*) {
    out.push_back(std::to_string(node.key) + ":" + std::to_string(node.time) + "/" +
                  std::to_string(node.timeClass) + "#" + std::to_string(node.recordNumber));
  });
  return out;
}

TEST(MessageSorting, WithoutClassesEachUserKeepsHisEarliestAndLatestEvent) {
  CMessageSorting list;
  list.Insert(Node(300, 100, 0, 1), false);
  list.Insert(Node(5, 500, 0, 2), false);
  list.Insert(Node(300, 100, 0, 3), false);  // same second: a second node
  list.Insert(Node(300, 100, 0, 4), false);  // a third in that second: nothing
  list.Insert(Node(5, 400, 2, 5), false);    // earlier than the only node: goes first
  list.Insert(Node(5, 450, 0, 6), false);    // between the two: nothing
  list.Insert(Node(5, 900, 3, 7), false);    // strictly later: replaces the second
  list.Insert(Node(5, 900, 0, 8), false);    // not strictly later: nothing
  list.Insert(Node(5, 300, 1, 9), false);    // strictly earlier: replaces the first
  list.Insert(Node(70000, 1, 0, 10), false);  // addresses compare unsigned, upward
  EXPECT_EQ(Walked(list), (std::vector<std::string>{"5:300/1#9", "5:900/3#7", "300:100/0#1",
                                                    "300:100/0#3", "70000:1/0#10"}));
  // A replaced node takes the new event's record as well.
  std::vector<int> codes;
  list.Walk([&codes](const MessageSortNode& node, const MessageSortNode*) {
    codes.push_back(node.record.LOG_CODE);
  });
  EXPECT_EQ(codes, (std::vector<int>{9, 7, 1, 3, 10}));
}

TEST(MessageSorting, WithClassesEachUserKeepsTheEarliestEventOfEachClass) {
  CMessageSorting list;
  list.Insert(Node(9, 800, 2, 1), true);
  list.Insert(Node(9, 700, 2, 2), true);   // earlier, same class: replaces
  list.Insert(Node(9, 750, 2, 3), true);   // later, same class: nothing
  // Class 0 is a class like any other; user 9 ends the list, so the smaller class goes
  // before his last node.
  list.Insert(Node(9, 100, 0, 4), true);
  list.Insert(Node(9, 50, 0, 5), true);
  list.Insert(Node(20, 500, 4, 6), true);  // user 20 now ends the list
  list.Insert(Node(9, 900, 1, 7), true);   // user 9 does not end it: at his group's end
  list.Insert(Node(20, 600, 3, 8), true);  // smaller class than 20's last: before it
  list.Insert(Node(20, 650, 6, 9), true);  // greater: after it
  EXPECT_EQ(Walked(list), (std::vector<std::string>{"9:50/0#5", "9:700/2#2", "9:900/1#7",
                                                    "20:600/3#8", "20:500/4#6", "20:650/6#9"}));
}

TEST(MessageSorting, TheWalkPairsEachNodeWithTheNextAndRemoveAllEmpties) {
  CMessageSorting list;
  list.Insert(Node(1, 10), false);
  list.Insert(Node(1, 20), false);
  list.Insert(Node(2, 30), false);
  std::vector<std::string> pairs;
  list.Walk([&pairs](const MessageSortNode& node, const MessageSortNode* next) {
    pairs.push_back(std::to_string(node.time) + ">" + (next ? std::to_string(next->time) : "-"));
  });
  EXPECT_EQ(pairs, (std::vector<std::string>{"10>20", "20>30", "30>-"}));
  EXPECT_EQ(list.Count(), 3u);
  list.RemoveAll();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(Walked(list).empty());
}

}  // namespace
}  // namespace vigil::test
