// The indexes a reader passed over: runs split as rows are found, dropped after their
// lifetime, and only the highest kept.
#include "eventlog/reader/event_index_gaps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vigil {
namespace {

using Runs = std::vector<std::pair<uint64_t, uint64_t>>;

Runs RunsOf(const EventIndexGaps& gaps) {
  Runs runs;
  for (const EventIndexRange& r : gaps.Ranges()) runs.emplace_back(r.first, r.last);
  return runs;
}

TEST(EventIndexGaps, FoundRowsSplitTheirRuns) {
  const EventIndexGaps::Clock::time_point now{};
  const struct {
    const char* name;
    uint64_t removed;
    Runs left;
  } cases[] = {
      {"first of a run", 10, {{11, 14}, {20, 20}}},
      {"last of a run", 14, {{10, 13}, {20, 20}}},
      {"inside a run", 12, {{10, 11}, {13, 14}, {20, 20}}},
      {"a run of one", 20, {{10, 14}}},
      {"between runs", 17, {{10, 14}, {20, 20}}},
      {"below every run", 3, {{10, 14}, {20, 20}}},
      {"above every run", 30, {{10, 14}, {20, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventIndexGaps gaps;
    gaps.Add(20, 20, now);
    gaps.Add(10, 14, now);  // put below the other
    gaps.Remove(c.removed);
    EXPECT_EQ(RunsOf(gaps), c.left);
  }
}

TEST(EventIndexGaps, RunsLiveForTheirLifetimeAndOnlyTheHighestAreKept) {
  using namespace std::chrono_literals;
  const EventIndexGaps::Clock::time_point start{};
  EventIndexGaps gaps;
  gaps.SetLifetime(10s);
  gaps.Add(5, 6, start);
  gaps.Add(8, 8, start + 5s);
  gaps.Expire(start + 9s);
  EXPECT_EQ(RunsOf(gaps), (Runs{{5, 6}, {8, 8}}));
  gaps.Expire(start + 10s);
  EXPECT_EQ(RunsOf(gaps), (Runs{{8, 8}}));
  gaps.Expire(start + 15s);
  EXPECT_TRUE(gaps.Empty());

  for (uint64_t i = 0; i < EventIndexGaps::kMaxRuns + 3; ++i) gaps.Add(100 + 2 * i, 100 + 2 * i, start);
  const Runs kept = RunsOf(gaps);
  ASSERT_EQ(kept.size(), EventIndexGaps::kMaxRuns);
  EXPECT_EQ(kept.front().first, 106u) << "the lowest runs go first";
  EXPECT_EQ(kept.back().first, 100 + 2 * (EventIndexGaps::kMaxRuns + 2));
}

// A run passed over that is wider than rows committed out of order can be (the rows of
// other days) keeps its top, just below the row handed out after it.
TEST(EventIndexGaps, OfAWideRunOnlyItsTopIsKept) {
  const EventIndexGaps::Clock::time_point now{};
  const uint64_t width = EventIndexGaps::kMaxRunWidth;
  EventIndexGaps gaps;
  gaps.Add(40'004, 1'240'003, now);
  gaps.Add(1'240'005, 1'240'005 + width - 1, now);
  EXPECT_EQ(RunsOf(gaps), (Runs{{1'240'004 - width, 1'240'003}, {1'240'005, 1'240'005 + width - 1}}));
}

}  // namespace
}  // namespace vigil
