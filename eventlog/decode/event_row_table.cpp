#include "eventlog/decode/event_row_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace vigil {

const wxString& EventRow::Text(int column) const {
  static const wxString empty;
  if (column >= 0 && column < kEventColumns) return text[static_cast<size_t>(column)];
  const size_t extra = static_cast<size_t>(column - kEventColumns);
  if (column < 0 || extra >= more.size()) return empty;
  return more[extra];
}

void EventRow::SetText(int column, const wxString& value) {
  if (column < 0 || column >= kMaxListColumns) return;
  if (column < kEventColumns) {
    text[static_cast<size_t>(column)] = value;
    return;
  }
  const size_t extra = static_cast<size_t>(column - kEventColumns);
  if (more.size() <= extra) more.resize(extra + 1);
  more[extra] = value;
}

void EventRow::Swap(EventRow& other) noexcept {
  for (size_t i = 0; i < text.size(); ++i) text[i].swap(other.text[i]);
  more.swap(other.more);
  std::swap(image, other.image);
  std::swap(itemData, other.itemData);
}

EventRow EventRowTable::Row(size_t index) const {
  // The row's texts are made and kept, as every other read of them keeps them.
  Made(index);
  EventRow row;
  ReadRow(index, row);
  return row;
}

namespace {

// A fingerprint of a record as the reader handed it out, but for its picture mark: the
// one byte that the program writes back into a record in place (a snapshot taken for
// it), which leaves it the same event. Each 64-bit word is weighted by an odd constant
// of its own, so that records differing in one word always differ in the sum, and the
// sum is mixed down to 32 bits: two different records share a fingerprint about once in
// four billion.
uint32_t RecordFingerprint(const EventRecord& record) {
  static_assert(sizeof record == 12 * 8 + 4, "twelve words and a tail of four bytes");
  static_assert(std::endian::native == std::endian::little, "byte k of a word is worth 2^(8k)");
  static constexpr std::array<uint64_t, 13> kWeights = {
      0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9, 0xD6E8FEB86659FD93,
      0xFF51AFD7ED558CCD, 0xC4CEB9FE1A85EC53, 0x87C37B91114253D5, 0x4CF5AD432745937F,
      0x52DCE729DA3ED4A5, 0x38495AB5C2D8F1E7, 0xA0761D6478BD642F, 0xE7037ED1A0B428DB,
      0x8EBC6AF09C88C6E3};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  uint64_t sum = 0;
  for (size_t i = 0; i < 12; ++i) {
    uint64_t word;
    std::memcpy(&word, bytes + 8 * i, sizeof word);
    sum += word * kWeights[i];
  }
  uint32_t tail;
  std::memcpy(&tail, bytes + 96, sizeof tail);
  sum += uint64_t(tail) * kWeights[12];
  // The picture mark counts as zero: its share of its word's product is taken back.
  constexpr size_t image = offsetof(EventRecord, LOG_IMAGE);
  static_assert(image < 96, "the picture mark lies in a whole word");
  sum -= (uint64_t(bytes[image]) << (8 * (image % 8))) * kWeights[image / 8];
  sum ^= sum >> 33;
  sum *= 0xFF51AFD7ED558CCD;
  sum ^= sum >> 33;
  return uint32_t(sum >> 32);
}

}  // namespace

bool EventRowTable::ReadPlacedRecord(const Slot& slot, EventRecord& record) const {
  return m_sources[slot.source]->ReadRecord(slot.firstCell, m_pass, record) &&
         RecordFingerprint(record) == slot.fingerprint;
}

EventRowTable::ReadPass::ReadPass(const EventRowTable& rows) : m_rows(rows), m_outer(rows.m_pass) {
  m_rows.m_pass = NewReadPass();
}

EventRowTable::ReadPass::~ReadPass() { m_rows.m_pass = m_outer; }

EventRowTable::Slot EventRowTable::Made(size_t index) const {
  Slot& slot = m_rows[index];
  if (!KeptAsEvent(slot)) return slot;
  // Rows are kept as their events only while a maker is set.
  if (!m_maker) return Slot{0, 0, 0, slot.image, 0, 0};
  EventRow row;
  MakeKept(slot, row);
  slot = StoreCells(row);
  return slot;
}

void EventRowTable::MakeKept(const Slot& slot, EventRow& row) const {
  EventRecord read;
  const EventRecord* record = nullptr;
  if (slot.cellCount == kCopiedRecord)
    record = &m_records[slot.firstCell];
  else if (ReadPlacedRecord(slot, read))
    record = &read;
  m_maker->MakeRow(record, slot.itemData, row);
}

void EventRowTable::ReadRow(size_t index, EventRow& row) const {
  for (wxString& text : row.text) text.clear();
  row.more.clear();
  const Slot& kept = m_rows[index];
  if (KeptAsEvent(kept) && m_maker) {
    row.image = 0;
    row.itemData = 0;
    MakeKept(kept, row);
    return;
  }
  const Slot slot = Made(index);
  for (int c = 0; c < slot.cellCount; ++c)
    if (const uint32_t id = m_cells[slot.firstCell + size_t(c)]; id != RowTextArena::kEmpty)
      row.SetText(c, m_texts.Text(id));
  row.image = slot.image;
  row.itemData = slot.itemData;
}

uint32_t EventRowTable::Cell(size_t index, int column) const {
  const Slot slot = Made(index);
  if (column < 0 || column >= slot.cellCount) return RowTextArena::kEmpty;
  return m_cells[slot.firstCell + size_t(column)];
}

wxString EventRowTable::Text(size_t index, int column) const {
  return m_texts.Text(Cell(index, column));
}

EventRowTable::Slot EventRowTable::StoreCells(const EventRow& row) const {
  int columns = kEventColumns + int(row.more.size());
  while (columns > 0 && row.Text(columns - 1).empty()) --columns;
  columns = std::min(columns, kMaxListColumns);
  if (m_cells.size() + size_t(columns) > UINT32_MAX) throw std::length_error("too many list cells");
  Slot slot{uint32_t(m_cells.size()), row.itemData, 0, int16_t(row.image), uint8_t(columns), 0};
  for (int c = 0; c < columns; ++c) m_cells.push_back(m_texts.Intern(row.Text(c)));
  return slot;
}

size_t EventRowTable::InsertRow(size_t at, const EventRow& row) { return Place(at, StoreCells(row)); }

size_t EventRowTable::Place(size_t at, const Slot& slot) {
  if (at >= m_rows.size()) {
    m_rows.push_back(slot);
    return m_rows.size() - 1;
  }
  m_rows.insert(at, slot);
  RunsInserted(at);
  if (m_watcher) m_watcher->RowInserted(at);
  return at;
}

size_t EventRowTable::InsertRecordRow(size_t at, const EventRecord& record,
                                      const EventRecordPlace& place, uint32_t rowNumber,
                                      int image, EventRowMaker& maker) {
  // Every row kept as its event is made by one maker.
  if (m_maker != &maker) {
    if (m_maker) DetachMaker(*m_maker);
    m_maker = &maker;
  }
  if (place.source && place.position <= UINT32_MAX) {
    // Rows come a source at a time: the last one is looked at first.
    size_t source = m_sources.size();
    while (source > 0 && m_sources[source - 1] != place.source) --source;
    if (source == 0 && m_sources.size() < kMostSources) {
      m_sources.push_back(place.source);
      source = m_sources.size();
    }
    if (source > 0)
      return Place(at, Slot{uint32_t(place.position), rowNumber, RecordFingerprint(record), int16_t(image),
                            kPlacedRecord, uint8_t(source - 1)});
  }
  if (m_records.size() >= UINT32_MAX) throw std::length_error("too many list rows");
  m_records.push_back(record);
  return Place(at, Slot{uint32_t(m_records.size() - 1), rowNumber, 0, int16_t(image), kCopiedRecord, 0});
}

void EventRowTable::DetachMaker(const EventRowMaker& maker) {
  if (m_maker == &maker) MakeEveryRow();
}

void EventRowTable::MakeEveryRow() {
  if (!m_maker) return;
  {
    const ReadPass pass(*this);
    for (size_t i = 0; i < m_rows.size(); ++i) Made(i);
  }
  m_maker = nullptr;
  m_sources.clear();
  m_records.clear();
}

EventRowTable::EventRowTable(EventRowTable&& other) { *this = std::move(other); }

EventRowTable& EventRowTable::operator=(EventRowTable&& other) {
  if (this == &other) return *this;
  MakeEveryRow();
  other.MakeEveryRow();
  m_rows = std::move(other.m_rows);
  m_cells = std::move(other.m_cells);
  m_texts = std::move(other.m_texts);
  m_sorted = other.m_sorted;
  m_pendingPlace.reset();
  other.Clear();
  return *this;
}

bool EventRowTable::ReplaceRow(size_t index, const EventRow& row) {
  if (index >= m_rows.size()) return false;
  // The row's old cells stay until Clear, as a deleted row's do.
  m_rows[index] = StoreCells(row);
  RunsErased(index);
  RunsInserted(index);
  return true;
}

bool EventRowTable::DeleteRow(size_t index) {
  if (index >= m_rows.size()) return false;
  m_rows.erase(index);
  RunsErased(index);
  if (m_watcher) m_watcher->RowErased(index);
  return true;
}

void EventRowTable::Clear() {
  m_rows.clear();
  m_records.clear();
  m_sources.clear();
  m_cells.clear();
  m_texts.Clear();
  m_sorted.fill(SortedRun{});
  m_pendingPlace.reset();
}

EventRowTable::SortedRun EventRowTable::Inserted(SortedRun run, size_t at) {
  if (run.begin == run.end || at >= run.end) return run;
  if (at <= run.begin) return {run.begin + 1, run.end + 1};
  // Inside: the rows below it stay known, as the rows a walk from the end meets first.
  return {at + 1, run.end + 1};
}

EventRowTable::SortedRun EventRowTable::Erased(SortedRun run, size_t at) {
  if (at >= run.end) return run;
  if (at < run.begin) return {run.begin - 1, run.end - 1};
  return {run.begin, run.end - 1};
}

void EventRowTable::RunsInserted(size_t at) {
  // A place found before the rows moved no longer holds.
  m_pendingPlace.reset();
  for (SortedRun& run : m_sorted) run = Inserted(run, at);
}

void EventRowTable::RunsErased(size_t at) {
  m_pendingPlace.reset();
  for (SortedRun& run : m_sorted) run = Erased(run, at);
}

EventRowTable::SortWalk EventRowTable::WalkUp(size_t n, size_t start, int column) const {
  // Indexes skip row n, as if it had been taken out.
  const auto cell = [this, n, column](size_t i) { return Cell(i < n ? i : i + 1, column); };
  const uint32_t key = Cell(n, column);
  const SortedRun run = Erased(m_sorted[size_t(column)], n);
  const auto inRun = [&run](size_t i) { return run.begin <= i && i < run.end; };
  SortWalk walk{start, {start, inRun(start) ? run.end : start}};
  // Adds the rows [from, known.begin), in order, above the known rows; `seamKnown` when
  // row known.begin - 1 is known not to be greater than row known.begin. Known rows
  // below a seam out of order are let go: the row is placed above them.
  SortedRun& known = walk.known;
  const auto join = [&](size_t from, bool seamKnown) {
    if (known.begin < known.end && !seamKnown && m_texts.Compare(cell(known.begin - 1), cell(known.begin)) > 0)
      known.end = known.begin;
    known.begin = from;
  };
  size_t i = start;  // the rows [i, start) are greater than the key
  while (i > 0) {
    const size_t above = i - 1;
    if (inRun(above)) {
      // The first of the run's rows down to `above` that is greater than the key: found
      // by steps doubling up from `above`, then halving, so that a row that stays (the
      // rows mostly come in order) costs one comparison.
      size_t low = run.begin, high = i;
      for (size_t step = 1; high > run.begin; step *= 2) {
        const size_t probe = high - std::min(step, high - run.begin);
        if (m_texts.Compare(cell(probe), key) <= 0) {
          low = probe + 1;
          break;
        }
        high = probe;
      }
      while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (m_texts.Compare(cell(middle), key) > 0)
          high = middle;
        else
          low = middle + 1;
      }
      join(run.begin, inRun(i));
      if (low == i) break;
      walk.place = low;
      if (low > run.begin) break;
      i = low;
      continue;
    }
    const uint32_t text = cell(above);
    if (text == RowTextArena::kEmpty) break;
    if (m_texts.Compare(text, key) <= 0) {
      // Not greater than the key: known in order above a row the walk passed.
      join(above, walk.place < start);
      break;
    }
    join(above, false);
    walk.place = above;
    i = above;
  }
  // The row stays where it started: it fits above the known rows below only when not
  // greater than the first of them.
  if (walk.place == start && known.end > start && m_texts.Compare(key, cell(start)) > 0) known.end = start;
  return walk;
}

int EventRowTable::FindSortPosition(size_t n, int column) const {
  m_pendingPlace.reset();
  if (n >= m_rows.size() || column < 0 || column >= kEventColumns) return -1;
  const SortWalk walk = WalkUp(n, n, column);
  if (walk.place == n) {
    // The row stays: what the walk found holds now.
    Placed(walk, column, n);
    return -1;
  }
  m_pendingPlace = PendingPlace{n, column, walk};
  return int(walk.place);
}

void EventRowTable::Placed(const SortWalk& walk, int column, size_t place) const {
  const bool fits = walk.place == place && Cell(place, column) != RowTextArena::kEmpty;
  m_sorted[size_t(column)] = fits ? SortedRun{walk.known.begin, walk.known.end + 1} : Inserted(walk.known, place);
}

int EventRowTable::MoveRow(int from, int to) {
  const int count = int(m_rows.size());
  std::optional<PendingPlace> pending;
  pending.swap(m_pendingPlace);
  if (from == to || from < 0 || to < 0 || from >= count || to > count) return 0;
  // As a copy inserted at `to` and the original deleted: a row moved down ends just
  // above `to`.
  const size_t place = size_t(to < from ? to : to - 1);
  m_rows.move(size_t(from), place);
  RunsErased(size_t(from));
  RunsInserted(place);
  if (pending && pending->row == size_t(from) && pending->walk.place == place) Placed(pending->walk, pending->column, place);
  if (m_watcher) m_watcher->RowMoved(size_t(from), place);
  return 1;
}

int EventRowTable::SwapRows(int a, int b) {
  const int count = int(m_rows.size());
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) {
    m_pendingPlace.reset();
    return 0;
  }
  // Two neighbours exchanged are the lower one moved above the other.
  if (a == b + 1) return MoveRow(a, b);
  if (b == a + 1) return MoveRow(b, a);
  m_pendingPlace.reset();
  std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
  for (const int changed : {a, b}) {
    RunsErased(size_t(changed));
    RunsInserted(size_t(changed));
  }
  if (m_watcher) m_watcher->RowsSwapped(size_t(a), size_t(b));
  return 1;
}

size_t SortNewRow(EventRowTable& rows, size_t n, std::span<const int> columns) {
  for (const int column : columns) {
    const int place = rows.FindSortPosition(n, column);
    if (place < 0) continue;
    if (n == 1)
      rows.SwapRows(1, place);
    else
      rows.MoveRow(int(n), place);
    n = size_t(place);
  }
  return n;
}

}  // namespace vigil
