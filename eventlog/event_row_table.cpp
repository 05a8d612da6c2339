/*
 * Edits the rows behind an event list in place; a bad index is clamped on insert and refused
 * elsewhere. FindSortPosition and MoveRow together make one step of an insertion sort.
 */
#include "eventlog/event_row_table.h"

#include <utility>

namespace vigil {

size_t EventRowTable::InsertRow(size_t at, EventRow row) {
  if (at > m_rows.size()) at = m_rows.size();
  m_rows.insert(m_rows.begin() + static_cast<ptrdiff_t>(at), std::move(row));
  return at;
}

bool EventRowTable::DeleteRow(size_t index) {
  if (index >= m_rows.size()) return false;
  m_rows.erase(m_rows.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

// Walks up from row n past the rows whose text is greater and gives the topmost of them, or -1
// when the row can stay; an empty text ends the walk. With A, C, D, B and n = 3 it gives 1, and
// MoveRow(3, 1) then makes A, B, C, D.
int EventRowTable::FindSortPosition(int n, int column) const {
  if (n < 0 || static_cast<size_t>(n) >= m_rows.size() || column < 0 || column >= kEventColumns)
    return -1;
  const wxString& key = m_rows[static_cast<size_t>(n)].text[column];
  int result = -1;
  for (int i = n - 1; i >= 0; --i) {
    const wxString& t = m_rows[static_cast<size_t>(i)].text[column];
    if (t.empty() || t.compare(key) <= 0) break;
    result = i;
  }
  return result;
}

int EventRowTable::MoveRow(int from, int to) {
  const int count = static_cast<int>(m_rows.size());
  if (from == to || from < 0 || to < 0 || from >= count || to > count) return 0;
  EventRow copy = m_rows[static_cast<size_t>(from)];
  m_rows.insert(m_rows.begin() + to, std::move(copy));
  // The insert has pushed the old row down by one when it lay below `to`. Moving 1 to 3 erases row
  // 1, so the copy ends at 2: `to` counts places before the move.
  m_rows.erase(m_rows.begin() + (from >= to ? from + 1 : from));
  return 1;
}

int EventRowTable::SwapRows(int a, int b) {
  const int count = static_cast<int>(m_rows.size());
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return 0;
  std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
  return 1;
}

}  // namespace vigil
