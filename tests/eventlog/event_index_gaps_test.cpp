// The indexes a reader passed over: runs split as rows are found, dropped after their
// lifetime or below the span of the newest row, and joined for a query.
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

TEST(EventIndexGaps, RowsFoundStoredAreRemovedInOneWalk) {
  const EventIndexGaps::Clock::time_point now{};
  const struct {
    const char* name;
    std::vector<uint64_t> found;
    Runs left;
  } cases[] = {
      {"none", {}, {{10, 14}, {20, 20}, {30, 31}}},
      {"the ends of a run", {10, 14}, {{11, 13}, {20, 20}, {30, 31}}},
      {"inside runs", {12, 31}, {{10, 11}, {13, 14}, {20, 20}, {30, 30}}},
      {"whole runs", {20, 30, 31}, {{10, 14}}},
      {"between and around the runs", {3, 17, 25, 40}, {{10, 14}, {20, 20}, {30, 31}}},
      {"all of them", {10, 11, 12, 13, 14, 20, 30, 31}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventIndexGaps gaps;
    gaps.Add(10, 14, now);
    gaps.Add(20, 20, now);
    gaps.Add(30, 31, now);
    gaps.RemoveAll(c.found);
    EXPECT_EQ(RunsOf(gaps), c.left);
    for (uint64_t i = 0; i < 40; ++i) {
      bool in = false;
      for (const auto& [first, last] : c.left) in = in || (i >= first && i <= last);
      EXPECT_EQ(gaps.Contains(i), in) << i;
    }
  }
}

// An index is asked for during its lifetime and while it lies within kMaxSpan of the
// newest row, however many runs the rows of other days cut the indexes into.
TEST(EventIndexGaps, RunsLiveForTheirLifetimeWithinTheSpanOfTheNewestRow) {
  using namespace std::chrono_literals;
  const EventIndexGaps::Clock::time_point start{};
  EventIndexGaps gaps;
  gaps.SetLifetime(10s);
  gaps.Add(5, 6, start);
  gaps.Add(8, 8, start + 5s);
  gaps.Expire(start + 9s, 9);
  EXPECT_EQ(RunsOf(gaps), (Runs{{5, 6}, {8, 8}}));
  gaps.Expire(start + 10s, 9);
  EXPECT_EQ(RunsOf(gaps), (Runs{{8, 8}}));
  gaps.Expire(start + 15s, 9);
  EXPECT_TRUE(gaps.Empty());

  // A run of one index every other index, up to the newest row.
  const uint64_t span = EventIndexGaps::kMaxSpan;
  const uint64_t newest = 3 * span;
  for (uint64_t i = 1; i < newest; i += 2) gaps.Add(i, i, start);
  Runs kept = RunsOf(gaps);
  ASSERT_EQ(kept.size(), span / 2);
  EXPECT_EQ(kept.front(), std::make_pair(newest - span + 1, newest - span + 1)) << "within the span";
  EXPECT_EQ(kept.back(), std::make_pair(newest - 1, newest - 1));
  gaps.Expire(start + 1s, newest + 100);
  kept = RunsOf(gaps);
  ASSERT_EQ(kept.size(), span / 2 - 50);
  EXPECT_EQ(kept.front().first, newest + 100 - span + 1);
}

// A run passed over that is wider than the span (a backlog of other days' rows, or the
// rows of earlier days below the day's first) keeps its top, just below the row handed
// out after it; a run more than the span below the newest run goes.
TEST(EventIndexGaps, OfAWideRunOnlyItsTopIsKept) {
  const EventIndexGaps::Clock::time_point now{};
  const uint64_t span = EventIndexGaps::kMaxSpan;
  EventIndexGaps gaps;
  gaps.Add(1, 1'240'003, now);
  EXPECT_EQ(RunsOf(gaps), (Runs{{1'240'004 - span, 1'240'003}}));
  gaps.Add(1'240'005, 1'240'005 + span / 2, now);
  EXPECT_EQ(RunsOf(gaps), (Runs{{1'240'006 - span / 2, 1'240'003}, {1'240'005, 1'240'005 + span / 2}}));
  gaps.Add(1'240'007 + span / 2, 1'240'006 + 2 * span, now);
  EXPECT_EQ(RunsOf(gaps), (Runs{{1'240'007 + span, 1'240'006 + 2 * span}}));
}

// A query names at most a given number of ranges: the runs above a point, joined across
// the narrowest stretches between them.
TEST(EventIndexGaps, AQueryJoinsTheRunsAcrossTheNarrowestStretches) {
  const EventIndexGaps::Clock::time_point now{};
  EventIndexGaps gaps;
  for (const auto& [first, last] : Runs{{10, 10}, {12, 12}, {20, 25}, {100, 100}, {102, 102}})
    gaps.Add(first, last, now);
  const struct {
    uint64_t above;
    size_t count;
    Runs ranges;
  } cases[] = {
      {0, 5, {{10, 10}, {12, 12}, {20, 25}, {100, 100}, {102, 102}}},
      {0, 3, {{10, 12}, {20, 25}, {100, 102}}},
      {0, 2, {{10, 25}, {100, 102}}},
      {0, 1, {{10, 102}}},
      {11, 2, {{12, 25}, {100, 102}}},
      {24, 8, {{25, 25}, {100, 100}, {102, 102}}},
      {102, 8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "above " << c.above << ", " << c.count << " ranges");
    Runs ranges;
    for (const EventIndexRange& r : gaps.QueryRanges(c.above, c.count)) ranges.emplace_back(r.first, r.last);
    EXPECT_EQ(ranges, c.ranges);
  }
}

}  // namespace
}  // namespace vigil
