// Two threads saving the door-group sets of different users at once (the UI thread and
// the worker's scheduled card import): each keeps its own cached set, and no slot is
// handed out twice. Built a second time with ThreadSanitizer.
#include "record2_fixture.h"

#include <latch>
#include <set>
#include <thread>

namespace vigil::test {
namespace {

// The ThreadSanitizer build gives its suite another name, so that ctest lists both.
#ifndef VIGIL_THREADS_SUITE
#define VIGIL_THREADS_SUITE DoorMapThreads
#endif
using VIGIL_THREADS_SUITE = Store2Test;

TEST_F(VIGIL_THREADS_SUITE, ConcurrentSavesOfDifferentUsersNeverShareASlot) {
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  constexpr int kRounds = 200;
  auto saveUsers = [this](int parity, std::latch& start) {
    ZOdbcConnection own;  // each thread passes its own connection
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      const int32_t user = 2 * round + parity;
      UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(own, user);
      set->wDat = static_cast<uint16_t>(user);
      set->doorBits[user % 512] = 0xA5;
      set->zone[user % 4096] = static_cast<uint8_t>(1 + user % 63);
      EXPECT_EQ(1, m_store.SaveUserDoorGroupSet(own)) << user;
    }
  };
  std::latch start(2);
  std::thread even(saveUsers, 0, std::ref(start));
  std::thread odd(saveUsers, 1, std::ref(start));
  even.join();
  odd.join();

  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  ASSERT_EQ(400012u + 2u * kRounds * 4612u, file.size());
  std::set<int32_t> slots;
  for (int32_t user = 0; user < 2 * kRounds; ++user) {
    int32_t slot;
    std::memcpy(&slot, file.data() + 12 + 4 * user, 4);
    ASSERT_GE(slot, 0) << user;
    EXPECT_TRUE(slots.insert(slot).second) << "slot " << slot << " given twice";
    UserDoorGroupSet set;
    std::memcpy(&set, file.data() + 400012 + size_t(slot) * sizeof set, sizeof set);
    EXPECT_EQ(user, set.wDat);
    EXPECT_EQ(0xA5, set.doorBits[user % 512]);
    EXPECT_EQ(1 + user % 63, set.zone[user % 4096]);
  }
}

}  // namespace
}  // namespace vigil::test
