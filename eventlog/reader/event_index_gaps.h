#pragma once
// The REC_INDEX values below a reader's cursor that it has not handed out: rows that
// may still be committed by a writer that took its index before a row already read
// (two writers), or that belong to another day or were rolled back. A reader asks for
// them again for a while. The limits are on time and on the index span, not on how the
// indexes are cut into runs: an index is asked for during a bounded time after it was
// passed over, and while it lies within kMaxSpan of the newest row handed out; the rows
// of other days between today's (a controller's backlog) may cut them into as many runs
// as they like.
#include "eventlog/reader/event_block_query.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vigil {

class EventIndexGaps {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a run is asked for after it was found.
  static constexpr std::chrono::seconds kDefaultLifetime{60};
  // A row committed late lies just below the rows already handed out: its writer took
  // its index shortly before theirs. Only the indexes within this many of the newest row
  // handed out are kept, so that a round's query reads a few thousand rows by index at
  // most, never a table.
  static constexpr uint64_t kMaxSpan = 10000;
  // Ranges one query names at most: more runs are asked for through ranges that join
  // them across the narrowest stretches between them.
  static constexpr size_t kMaxQueryRanges = 64;

  // The indexes from `first` to `last` (both included) were passed over at `now`, below
  // a row handed out: of them, and of the runs already kept, only the indexes within
  // kMaxSpan of that row stay.
  void Add(uint64_t first, uint64_t last, Clock::time_point now);
  // `index` was handed out, or its row was found stored: it is no longer missing.
  void Remove(uint64_t index);
  // The same for every index of `found` (ascending), in one walk.
  void RemoveAll(const std::vector<uint64_t>& found);
  // Drops the runs found longer than the lifetime before `now`, and the indexes more
  // than kMaxSpan below `newest`, the highest index handed out.
  void Expire(Clock::time_point now, uint64_t newest);
  void Clear() { m_runs.clear(); }
  bool Empty() const { return m_runs.empty(); }
  bool Contains(uint64_t index) const;
  // The runs, in ascending order.
  std::vector<EventIndexRange> Ranges() const;
  // At most `count` ranges (count >= 1) that hold every index kept above `above`: runs
  // are joined across the narrowest stretches between them, whose indexes (handed out
  // already) a query then reads as well. Empty when no index is kept above `above`.
  std::vector<EventIndexRange> QueryRanges(uint64_t above, size_t count) const;
  void SetLifetime(Clock::duration lifetime) { m_lifetime = lifetime; }

 private:
  // Drops the indexes below `lowest`.
  void DropBelow(uint64_t lowest);

  struct Run {
    EventIndexRange range;
    Clock::time_point found;
  };
  // In ascending order of index, not overlapping; the lowest go first as the newest row
  // rises.
  std::deque<Run> m_runs;
  Clock::duration m_lifetime = kDefaultLifetime;
};

}  // namespace vigil
