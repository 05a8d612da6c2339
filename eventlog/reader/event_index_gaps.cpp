#include "eventlog/reader/event_index_gaps.h"

#include <algorithm>

namespace vigil {

void EventIndexGaps::Add(uint64_t first, uint64_t last, Clock::time_point now) {
  if (first > last) return;
  if (last - first >= kMaxRunWidth) first = last - kMaxRunWidth + 1;
  // Runs are found in rising order (a reader's cursor only moves up), but a run below
  // the others is put in its place all the same.
  auto at = std::lower_bound(m_runs.begin(), m_runs.end(), first,
                             [](const Run& run, uint64_t index) { return run.range.first < index; });
  m_runs.insert(at, Run{{first, last}, now});
  // The lowest runs are the oldest and the least likely to be committed still.
  if (m_runs.size() > kMaxRuns) m_runs.erase(m_runs.begin(), m_runs.end() - kMaxRuns);
}

void EventIndexGaps::Remove(uint64_t index) {
  auto at = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                             [](uint64_t i, const Run& run) { return i < run.range.first; });
  if (at == m_runs.begin()) return;
  --at;
  EventIndexRange& r = at->range;
  if (index > r.last) return;
  if (r.first == r.last) {
    m_runs.erase(at);
  } else if (index == r.first) {
    ++r.first;
  } else if (index == r.last) {
    --r.last;
  } else {
    const Run upper{{index + 1, r.last}, at->found};
    r.last = index - 1;
    m_runs.insert(at + 1, upper);
    if (m_runs.size() > kMaxRuns) m_runs.erase(m_runs.begin());
  }
}

void EventIndexGaps::Expire(Clock::time_point now) {
  std::erase_if(m_runs, [&](const Run& run) { return now - run.found >= m_lifetime; });
}

std::vector<EventIndexRange> EventIndexGaps::Ranges() const {
  std::vector<EventIndexRange> ranges;
  ranges.reserve(m_runs.size());
  for (const Run& run : m_runs) ranges.push_back(run.range);
  return ranges;
}

}  // namespace vigil
