#pragma once
// Rows of "Eventlog" committed late: several writers, each holding a row in a
// transaction of its own while rows above it are committed and read.
#include "eventlog_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {

// Rows of "Eventlog" from index 1 up, one letter a row: 'T' a row of 2026-03-07
// committed at once, 'O' a row of 2026-03-06 committed at once (another day's row
// between the day's), 'W' a row of 2026-03-07 that a writer of its own holds in an open
// transaction, 'R' the same, rolled back in the end. Row i is stored at 08:00:00 + i
// seconds of its day.
class LateRowScene {
 public:
  LateRowScene(ScratchDatabase& db, const std::string& rows);
  ~LateRowScene();
  LateRowScene(const LateRowScene&) = delete;
  LateRowScene& operator=(const LateRowScene&) = delete;

  // The indexes of the 'T' rows, in order.
  const std::vector<uint64_t>& Committed() const { return m_committed; }
  // Ends the `n`th held row's writer (from 0, in index order): a 'W' commits and gives
  // its index, an 'R' rolls back and gives none.
  std::vector<uint64_t> End(size_t n);

 private:
  struct Writer {
    uint64_t index;
    bool rollBack;
    std::unique_ptr<ZOdbcConnection> conn;
  };
  std::vector<Writer> m_writers;
  std::vector<uint64_t> m_committed;
};

// A case of rows committed late: its rows (as LateRowScene reads them) and the order in
// which the held rows' writers end.
struct LateRowCase {
  std::string name;
  std::string rows;
  std::vector<size_t> endOrder;
};

// Each begins with rows of the day before, below the day's first row: the day's first
// row late; a row under 65 and under 200 other-day rows between the day's (more runs of
// passed-over indexes than a reader once kept); three writers ending out of turn, one of
// them rolled back.
std::vector<LateRowCase> LateRowCases();

}  // namespace vigil::test
