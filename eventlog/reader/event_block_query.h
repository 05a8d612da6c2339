#pragma once
// The statements through which the event reader reads "Eventlog" a block at a time, in
// the dialect of the connection's engine: MariaDB ends a block with LIMIT, SQL Server
// starts it with TOP. Only numbers of the reader go into the texts.
#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace vigil {

// Rows of "Eventlog" one query reads (500 KB mapped), in fetches of 1,000: measured
// 20-25% faster over a day of 100,000 rows than a query a fetch, and no slower than
// 10,000.
constexpr unsigned kEventBlockRows = 5000;

// A moment of a reader's window, to the second.
struct EventMoment {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The row a time-ordered read goes on after: the next rows are later, or at the same
// time with a higher REC_INDEX.
struct EventRowPosition {
  EventMoment time;
  uint64_t index = 0;
};

struct EventBlockRequest {
  EventMoment start, end;  // TM_EVENT from start to end, both included
  uint64_t above = 0;      // rows with REC_INDEX above this
  // Rows with REC_INDEX up to this only (a time-ordered pass reads the rows that were
  // stored when it began); none in REC_INDEX order.
  std::optional<uint64_t> ceiling;
  // In time order, the row the block follows; none for the first block of a pass.
  std::optional<EventRowPosition> after;
  bool byIndex = false;  // REC_INDEX order instead of TM_EVENT, REC_INDEX
  unsigned rows = kEventBlockRows;
};

// "SELECT ... FROM Eventlog WHERE ... ORDER BY ...": the columns the reader maps of the
// rows of one block.
wxString EventBlockSql(int engine, const EventBlockRequest& request);

// A run of REC_INDEX values, both ends included.
struct EventIndexRange {
  uint64_t first = 0, last = 0;
};

// The rows whose REC_INDEX lies in one of `ranges` (not empty), whatever their time, at
// most `rows` of them in REC_INDEX order: a reader asks so for the indexes it passed over,
// and learns which of them are stored (late rows of its window, rows of other days) and
// which are still missing.
wxString EventRangesSql(int engine, const std::vector<EventIndexRange>& ranges, unsigned rows);

// The highest REC_INDEX stored, as column LAST_INDEX (NULL for an empty table); the same
// text in both dialects.
wxString EventCeilingSql();

}  // namespace vigil
