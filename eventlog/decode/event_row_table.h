#pragma once
// The rows of an event list: eleven texts, an image and a 32-bit item data whose top
// four bits choose the row's text colour; report rows (attendance, statistics,
// insurance) carry further columns. The decoder and the report engine insert rows here;
// the event view shows them (a virtual list reads its texts from this table).
#include <wx/string.h>

#include <array>
#include <cstdint>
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
  // by exchanging them, so moving rows (sorting, growing the table) never copies text.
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

// Rows that are cleared or deleted are kept as spares, so a list that is filled again
// reuses their text storage.
class EventRowTable {
 public:
  size_t Count() const { return m_count; }
  const EventRow& Row(size_t index) const { return m_rows[index]; }
  EventRow& Row(size_t index) { return m_rows[index]; }
  const wxString& Text(size_t index, int column) const { return m_rows[index].Text(column); }

  // Inserts at `at`, or at the end when `at` is past it; returns the row's index.
  size_t InsertRow(size_t at, EventRow row);
  // Inserts `row` the same way by exchanging it with a spare row: `row` comes back
  // holding the spare's old texts, whose storage the caller reuses after emptying them.
  size_t TakeRow(size_t at, EventRow& row);
  // False when `index` is not a row.
  bool DeleteRow(size_t index);
  void Clear() { m_count = 0; }

  // The index above row n at which it belongs, sorting ascending by the text of
  // `column`: the highest of the rows directly above whose texts compare greater; -1
  // when it stays. An empty text, or one not greater, ends the walk.
  int FindSortPosition(int n, int column) const;
  // Copies row `from` into a new row at `to` and deletes the old one; 1 when moved, 0
  // when from equals to or either index is not a row.
  int MoveRow(int from, int to);
  // Exchanges two rows; 1 when done, 0 when either index is not a row or they are equal.
  int SwapRows(int a, int b);

 private:
  // Rows 0 to m_count - 1 are the table's; the rest are spares.
  std::vector<EventRow> m_rows;
  size_t m_count = 0;
};

}  // namespace vigil
