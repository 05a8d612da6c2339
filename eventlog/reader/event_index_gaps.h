#pragma once
// The REC_INDEX values below a reader's cursor that it has not handed out: rows that
// may still be committed by a writer that took its index before a row already read
// (two writers), or that belong to another day or were rolled back. A reader asks for
// them again for a while; each run is kept for a bounded time, and only the highest
// runs are kept, so a long day costs one small query a round at most.
#include "eventlog/reader/event_block_query.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

class EventIndexGaps {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a run is asked for after it was found; how many runs are kept.
  static constexpr std::chrono::seconds kDefaultLifetime{60};
  static constexpr size_t kMaxRuns = 64;
  // A row committed late lies just below a row already handed out: its writer took its
  // index before the other writer's row was committed. Of a wider run (the rows of other
  // days, or a rolled-back batch) only its highest indexes are kept, so that a round's
  // query reads a few thousand rows by index, not a table.
  static constexpr uint64_t kMaxRunWidth = 10000;

  // The indexes from `first` to `last` (both included) were passed over at `now`; of a
  // run wider than kMaxRunWidth its top is kept.
  void Add(uint64_t first, uint64_t last, Clock::time_point now);
  // `index` was handed out: it is no longer missing.
  void Remove(uint64_t index);
  // Drops the runs found longer than the lifetime before `now`.
  void Expire(Clock::time_point now);
  void Clear() { m_runs.clear(); }
  bool Empty() const { return m_runs.empty(); }
  std::vector<EventIndexRange> Ranges() const;
  void SetLifetime(Clock::duration lifetime) { m_lifetime = lifetime; }

 private:
  struct Run {
    EventIndexRange range;
    Clock::time_point found;
  };
  // In ascending order of index, not overlapping.
  std::vector<Run> m_runs;
  Clock::duration m_lifetime = kDefaultLifetime;
};

}  // namespace vigil
