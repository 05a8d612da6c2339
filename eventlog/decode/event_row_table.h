#pragma once
// The rows of an event list: eleven texts, an image and a 32-bit item data whose top
// four bits choose the row's text colour; report rows (attendance, statistics,
// insurance) carry further columns. The decoder and the report engine build a row as an
// EventRow and insert it here; the event view shows them (a virtual list reads its texts
// from this table).
#include "datastore/records/event_record.h"
#include "eventlog/decode/chunked_array.h"
#include "eventlog/decode/event_record_source.h"
#include "eventlog/decode/row_text_arena.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vigil {

constexpr int kEventColumns = 11;
// The most columns a list has (a monthly report with every leave type shown).
constexpr int kMaxListColumns = 40;

struct EventRow {
  EventRow() = default;
  EventRow(const EventRow&) = default;
  EventRow& operator=(const EventRow&) = default;
  // The toolkit's strings have no moves of their own; a moved row hands over its texts
  // by exchanging them.
  EventRow(EventRow&& other) noexcept { Swap(other); }
  EventRow& operator=(EventRow&& other) noexcept {
    Swap(other);
    return *this;
  }
  void Swap(EventRow& other) noexcept;

  // The text of any column; empty for a column that was never set.
  const wxString& Text(int column) const;
  // Sets any column below kMaxListColumns; others are ignored.
  void SetText(int column, const wxString& value);

  std::array<wxString, kEventColumns> text;
  // Columns from kEventColumns on, only in rows that have them.
  std::vector<wxString> more;
  int image = 0;
  uint32_t itemData = 0;
};

inline void swap(EventRow& a, EventRow& b) noexcept { a.Swap(b); }

// Told of every change that moves rows to other indexes, so that what a list keeps by
// row index (the selection and the focus) stays with its rows.
class RowOrderWatcher {
 public:
  // A row was put at `at`, before the row that stood there; the rows from `at` on moved
  // down by one.
  virtual void RowInserted(size_t at) = 0;
  // Row `at` was taken out; the rows below it moved up by one.
  virtual void RowErased(size_t at) = 0;
  // Row `from` now stands at `to`; the rows between moved by one toward `from`.
  virtual void RowMoved(size_t from, size_t to) = 0;
  // Rows `a` and `b` changed places.
  virtual void RowsSwapped(size_t a, size_t b) = 0;

 protected:
  ~RowOrderWatcher() = default;
};

// Makes the row of an event kept as its record: its texts, image and item data, as the
// decoder would have made them when the record was read. `record` is null when it could
// not be read again, or its place now holds another record.
class EventRowMaker {
 public:
  virtual void MakeRow(const EventRecord* record, uint32_t rowNumber, EventRow& row) = 0;

 protected:
  ~EventRowMaker() = default;
};

// The rows of a list, kept compactly: a small fixed slot a row (image, item data and
// where its cells start) and a 32-bit text id a cell, the texts kept once in a shared
// arena. Rows are stored in chunks that never move, so a list growing to a million rows
// (or the live tail appending one) copies nothing already kept. The texts are made for
// the rows asked for: the visible rows of the virtual list, a printed page, a saved file.
//
// A row can also be kept as its event and row number, its texts made by an EventRowMaker
// the first time any of them (or its item data) is asked for, and kept from then on: a
// day of a million events is listed at the pace of reading it, and only the rows shown,
// sorted, searched, printed or saved pay for their texts. The event is kept as its place
// in the day file it was read from (a list of several days has a file a day), with a
// fingerprint of the record as read, and as a copy of the record when it has no place.
// A row whose place no longer holds its record (the file cut short, or rewritten in
// place since) is made as a damaged record: never from another record.
class EventRowTable {
 public:
  EventRowTable() = default;
  // Rows kept as their events are tied to their maker, which knows this table: the
  // table is not copied, and a moved table has their texts made first.
  EventRowTable(const EventRowTable&) = delete;
  EventRowTable& operator=(const EventRowTable&) = delete;
  EventRowTable(EventRowTable&& other);
  EventRowTable& operator=(EventRowTable&& other);

  size_t Count() const { return m_rows.size(); }
  // A copy of row `index` with every column's text.
  EventRow Row(size_t index) const;
  // Puts the texts, image and item data of row `index` into `row`, reusing its storage.
  // A row kept as its event has its texts made for this call alone and stays kept so:
  // a save or print of every row of a long list does not keep every row's texts.
  void ReadRow(size_t index, EventRow& row) const;
  // The text of any column; empty for a column that was never set.
  wxString Text(size_t index, int column) const;
  int Image(size_t index) const { return m_rows[index].image; }
  // Whether row `index` has its texts (a row kept as its event has them once first read).
  bool HasTexts(size_t index) const { return !KeptAsEvent(m_rows[index]); }
  uint32_t ItemData(size_t index) const { return Made(index).itemData; }

  // While one lives, rows made for the first time share the day-file blocks read for
  // each other: a caller that asks for many rows at once (a save, a sort, a print)
  // makes them in one pass. Outside a pass a row reads its record alone, from the file
  // as it is then.
  class ReadPass {
   public:
    explicit ReadPass(const EventRowTable& rows);
    ~ReadPass();
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

   private:
    const EventRowTable& m_rows;
    uint64_t m_outer;
  };

  // Inserts a copy of `row` at `at`, or at the end when `at` is past it; returns the
  // row's index.
  size_t InsertRow(size_t at, const EventRow& row);
  // Inserts a row kept as the event `record` read at `place`, with `rowNumber`, showing
  // `image`, its texts to be made by `maker`; returns the row's index as InsertRow does.
  size_t InsertRecordRow(size_t at, const EventRecord& record, const EventRecordPlace& place,
                         uint32_t rowNumber, int image, EventRowMaker& maker);
  // Has `maker` make the texts of every row still kept as its event, and stops asking
  // it: the rows outlive the maker.
  void DetachMaker(const EventRowMaker& maker);
  // Puts a copy of `row` in place of row `index`; false when `index` is not a row.
  bool ReplaceRow(size_t index, const EventRow& row);
  // False when `index` is not a row.
  bool DeleteRow(size_t index);
  // Removes every row and gives their storage back (the watcher is not told: a list
  // emptied keeps no selection).
  void Clear();
  // The watcher of the rows' order; null for none.
  void WatchOrder(RowOrderWatcher* watcher) { m_watcher = watcher; }

  // The index at which row n belongs among the rows above it, sorting ascending by the
  // text of `column`: the highest of the rows directly above it whose texts are not empty
  // and compare greater; -1 when it stays where it is (also for a row or column the
  // list does not have). An empty text, or one not greater, ends the walk, so a row stays
  // below its equals. Rows placed so are known in order: among them the place is found
  // by a binary search, in about log n comparisons; where the rows above are not known
  // to be in order it walks up row by row. Moving row n to the place found, by MoveRow
  // or SwapRows, keeps the rows of that column known in order.
  int FindSortPosition(size_t n, int column) const;
  // Copies row `from` into a new row at `to` and deletes the old one; 1 when moved, 0
  // when from equals to or either index is not a row.
  int MoveRow(int from, int to);
  // Exchanges rows a and b (texts, image and item data); 1 when done, 0 when either is
  // not a row or they are equal.
  int SwapRows(int a, int b);

 private:
  struct Slot {
    uint32_t firstCell;  // in m_cells; in m_records for a row kept as its record
    uint32_t itemData;
    // For a row kept as its place: the fingerprint of its record as read.
    uint32_t fingerprint;
    int16_t image;
    // Up to the last column with a text; for a row kept as its event (itemData holds
    // its row number): kCopiedRecord, firstCell in m_records, or kPlacedRecord,
    // firstCell its position in m_sources[source].
    uint8_t cellCount;
    uint8_t source;
  };
  // Each source holds a file open: a list of more days than this keeps the later days'
  // rows as copies.
  static constexpr size_t kMostSources = 64;
  static constexpr uint8_t kCopiedRecord = 0xFF;
  static constexpr uint8_t kPlacedRecord = 0xFE;
  static bool KeptAsEvent(const Slot& slot) {
    return slot.cellCount == kCopiedRecord || slot.cellCount == kPlacedRecord;
  }
  // Reads the record of a row kept as its place into `record`; false when the place
  // no longer holds it.
  bool ReadPlacedRecord(const Slot& slot, EventRecord& record) const;
  // Makes the texts of every row still kept as its event and forgets the maker.
  void MakeEveryRow();
  // The slot of row `index` with its texts made.
  Slot Made(size_t index) const;
  // Has the maker make the row of `slot`, which is kept as its event, into `row`.
  void MakeKept(const Slot& slot, EventRow& row) const;
  // Puts `slot` at `at`, or at the end when `at` is past it; returns its index.
  size_t Place(size_t at, const Slot& slot);
  uint32_t Cell(size_t index, int column) const;
  // Keeps the texts of `row` and gives the slot that points at them.
  Slot StoreCells(const EventRow& row) const;

  // Rows [begin, end) whose texts in a column are known not empty and in ascending
  // order; none when begin equals end.
  struct SortedRun {
    size_t begin = 0;
    size_t end = 0;
  };
  // Where a walk up a column puts a row, and the rows around that place known in order
  // with the row fitting among them there; indexes as if the row were not in the table.
  struct SortWalk {
    size_t place;
    SortedRun known;
  };
  // Walks row n up `column` from index `start` (at most n).
  SortWalk WalkUp(size_t n, size_t start, int column) const;
  // The run once a row of unknown text is inserted at `at`, or row `at` is deleted.
  static SortedRun Inserted(SortedRun run, size_t at);
  static SortedRun Erased(SortedRun run, size_t at);
  void RunsInserted(size_t at);
  void RunsErased(size_t at);

  // Making a row's texts when they are first read changes what is stored, not what the
  // table shows: the storage is mutable so that reading stays const.
  mutable ChunkedArray<Slot> m_rows;
  mutable ChunkedArray<uint32_t> m_cells;  // text ids; a deleted row's cells stay until Clear
  mutable RowTextArena m_texts;
  // Copies of the records of rows kept so; a copy stays until Clear after its texts are
  // made.
  ChunkedArray<EventRecord, 64> m_records;
  // The sources of the rows kept as their place.
  std::vector<std::shared_ptr<const EventRecordSource>> m_sources;
  EventRowMaker* m_maker = nullptr;
  RowOrderWatcher* m_watcher = nullptr;
  // Notes the rows known in order in `column` once the walked row stands at `place`.
  void Placed(const SortWalk& walk, int column, size_t place) const;
  // Of each column, the rows known in order: where a row was last placed among them.
  // A cache of what the walks found, so that finding a place may note it.
  mutable std::array<SortedRun, kEventColumns> m_sorted{};
  // The last place FindSortPosition found and did not note at once: noted when the row
  // is moved there.
  struct PendingPlace {
    size_t row;
    int column;
    SortWalk walk;
  };
  mutable std::optional<PendingPlace> m_pendingPlace;
  // The read pass rows are made in; 0 outside one.
  mutable uint64_t m_pass = 0;
};

// Puts row n, just added to a list sorted by each of `columns` in turn, where the list's
// order puts it: each column's place is found from where the one before left the row; a
// second row is exchanged with the first, any other moved. Returns where the row stands.
size_t SortNewRow(EventRowTable& rows, size_t n, std::span<const int> columns);

}  // namespace vigil
