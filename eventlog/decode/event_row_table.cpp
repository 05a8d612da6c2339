#include "eventlog/decode/event_row_table.h"

#include <algorithm>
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

size_t EventRowTable::InsertRow(size_t at, EventRow row) { return TakeRow(at, row); }

size_t EventRowTable::TakeRow(size_t at, EventRow& row) {
  if (at > m_count) at = m_count;
  if (m_count == m_rows.size()) m_rows.emplace_back();
  m_rows[m_count].Swap(row);
  const auto begin = m_rows.begin();
  std::rotate(begin + static_cast<ptrdiff_t>(at), begin + static_cast<ptrdiff_t>(m_count),
              begin + static_cast<ptrdiff_t>(m_count) + 1);
  ++m_count;
  return at;
}

bool EventRowTable::DeleteRow(size_t index) {
  if (index >= m_count) return false;
  // The deleted row becomes the first spare.
  const auto begin = m_rows.begin();
  std::rotate(begin + static_cast<ptrdiff_t>(index), begin + static_cast<ptrdiff_t>(index) + 1,
              begin + static_cast<ptrdiff_t>(m_count));
  --m_count;
  return true;
}

int EventRowTable::FindSortPosition(int n, int column) const {
  if (n < 0 || static_cast<size_t>(n) >= m_count || column < 0 || column >= kEventColumns)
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
  const int count = static_cast<int>(m_count);
  if (from == to || from < 0 || to < 0 || from >= count || to > count) return 0;
  // As a copy inserted at `to` and the original deleted: a row moved down ends just
  // above `to`.
  const auto begin = m_rows.begin();
  if (to < from)
    std::rotate(begin + to, begin + from, begin + from + 1);
  else
    std::rotate(begin + from, begin + from + 1, begin + to);
  return 1;
}

int EventRowTable::SwapRows(int a, int b) {
  const int count = static_cast<int>(m_count);
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return 0;
  m_rows[static_cast<size_t>(a)].Swap(m_rows[static_cast<size_t>(b)]);
  return 1;
}

}  // namespace vigil
