/*
 * Keeps the passed-over indexes as sorted, separate runs, each with the time it was found. Add
 * puts runs in, Remove and RemoveAll cut found indexes out, and Expire drops what is too old or
 * too far below the newest row. QueryRanges turns the rest into a bounded number of ranges for a
 * query. Cutting or trimming a run keeps its time, so the remainder does not live longer.
 */
#include "eventlog/reader/event_index_gaps.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace vigil {

namespace {

// The lowest index within kMaxSpan of `newest`.
uint64_t LowestKept(uint64_t newest) {
  // The comparison keeps the unsigned subtraction from wrapping: 25,000 gives 15,000, and 800
  // gives 0.
  return newest > EventIndexGaps::kMaxSpan ? newest - EventIndexGaps::kMaxSpan : 0;
}

}  // namespace

void EventIndexGaps::Add(uint64_t first, uint64_t last, Clock::time_point now) {
  if (first > last) return;
  // The row handed out above the run is at least last + 1.
  const uint64_t lowest = LowestKept(last + 1);
  // A run from 100 to 20,000 is cut to 10,001 to 20,000. Runs are not merged here, so the caller
  // must not add indexes that are already kept.
  first = std::max(first, lowest);
  // Runs are found in rising order (a reader's cursor only moves up), but a run below
  // the others is put in its place all the same.
  auto at = std::lower_bound(m_runs.begin(), m_runs.end(), first,
                             [](const Run& run, uint64_t index) { return run.range.first < index; });
  m_runs.insert(at, Run{{first, last}, now});
  DropBelow(lowest);
}

void EventIndexGaps::DropBelow(uint64_t lowest) {
  // The runs are sorted and apart, so those wholly below the limit are all at the front, and only
  // the first one kept can straddle it.
  const auto kept = std::find_if(m_runs.begin(), m_runs.end(),
                                 [lowest](const Run& run) { return run.range.last >= lowest; });
  m_runs.erase(m_runs.begin(), kept);
  if (!m_runs.empty()) m_runs.front().range.first = std::max(m_runs.front().range.first, lowest);
}

void EventIndexGaps::Remove(uint64_t index) {
  // Finds the first run that starts above the index; only the run before it can hold the index.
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
    // Removing 15 from 10 to 20 leaves 10 to 14 and 16 to 20. The upper part is copied and r
    // shortened before the insert, which invalidates r.
    const Run upper{{index + 1, r.last}, at->found};
    r.last = index - 1;
    m_runs.insert(at + 1, upper);
  }
}

// Needs `found` strictly ascending, as f only moves forward through it. For a run 10 to 20 and
// found 12 and 20, it keeps 10 to 11 and 13 to 19; `left` is then false because nothing remains
// after 20.
void EventIndexGaps::RemoveAll(const std::vector<uint64_t>& found) {
  std::deque<Run> kept;
  auto f = found.begin();
  for (const Run& run : m_runs) {
    f = std::lower_bound(f, found.end(), run.range.first);
    uint64_t from = run.range.first;
    bool left = true;  // indexes from `from` to the run's last are still missing
    for (; f != found.end() && *f <= run.range.last; ++f) {
      if (*f > from) kept.push_back(Run{{from, *f - 1}, run.found});
      if (*f == run.range.last) {
        left = false;
      } else {
        from = *f + 1;
      }
    }
    if (left) kept.push_back(Run{{from, run.range.last}, run.found});
  }
  m_runs.swap(kept);
}

void EventIndexGaps::Expire(Clock::time_point now, uint64_t newest) {
  // A run goes as soon as its age reaches the lifetime, wherever it stands in the order.
  std::erase_if(m_runs, [&](const Run& run) { return now - run.found >= m_lifetime; });
  DropBelow(LowestKept(newest));
}

bool EventIndexGaps::Contains(uint64_t index) const {
  auto at = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                             [](uint64_t i, const Run& run) { return i < run.range.first; });
  return at != m_runs.begin() && index <= std::prev(at)->range.last;
}

std::vector<EventIndexRange> EventIndexGaps::Ranges() const {
  std::vector<EventIndexRange> ranges;
  ranges.reserve(m_runs.size());
  for (const Run& run : m_runs) ranges.push_back(run.range);
  return ranges;
}

std::vector<EventIndexRange> EventIndexGaps::QueryRanges(uint64_t above, size_t count) const {
  std::vector<EventIndexRange> runs;
  for (const Run& run : m_runs) {
    if (run.range.last <= above) continue;
    // above + 1 cannot overflow, since this run's last index is greater than `above`.
    runs.push_back({std::max(run.range.first, above + 1), run.range.last});
  }
  if (runs.size() <= count) return runs;
  // The count - 1 widest stretches between runs still part the ranges; the runs on
  // either side of every other stretch are joined.
  std::vector<size_t> between(runs.size() - 1);
  std::iota(between.begin(), between.end(), size_t(0));
  const auto width = [&runs](size_t i) { return runs[i + 1].first - runs[i].last; };
  // One stretch fewer than the ranges wanted; a count of 0 is taken as 1. Runs 10-12, 15, 40-45
  // and 47-50 with count 2 lie 3, 25 and 2 apart, so only the 25 parts them, giving 10-15 and
  // 40-50.
  const size_t parting = std::max<size_t>(count, 1) - 1;
  // Equal widths are ordered by position, so the same runs give the same ranges.
  std::nth_element(between.begin(), between.begin() + std::ptrdiff_t(parting), between.end(),
                   [&](size_t a, size_t b) { return width(a) != width(b) ? width(a) > width(b) : a < b; });
  std::vector<bool> parts(between.size(), false);
  for (size_t i = 0; i < parting; ++i) parts[between[i]] = true;
  std::vector<EventIndexRange> ranges;
  ranges.reserve(parting + 1);
  EventIndexRange joined = runs.front();
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    if (parts[i]) {
      ranges.push_back(joined);
      joined = runs[i + 1];
    } else {
      joined.last = runs[i + 1].last;
    }
  }
  ranges.push_back(joined);
  return ranges;
}

}  // namespace vigil
