#pragma once
// The statements with which a fill of a range of users stores, in SQL mode, the same
// values into every row of the range and each user's own card number: only the columns
// the fill copies are written, the texts as parameters, while the card numbers, which
// count up from user to user, go as runs: one UPDATE covers a run of thousands of users
// (an array of thousands of parameter sets for an UPDATE costs the server a statement
// per row). The texts need no connection, so each dialect's can be checked alone.
#include "datastore/schema/db_dialect.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vigil {

// The card number each user of a fill gets: address and number.
using UserCards = std::vector<std::pair<int, uint64_t>>;

// Users of consecutive addresses whose card numbers count up by one from `card`
// (`counting`), or all hold `card`. A run never crosses 2^63, where SQL Server's signed
// column wraps.
struct CardRun {
  int first = 0;
  int last = 0;
  uint64_t card = 0;
  bool counting = false;
  uint64_t LastCard() const { return counting ? card + uint64_t(last - first) : card; }
  bool operator==(const CardRun&) const = default;
};

// The runs of `cards` (in address order).
std::vector<CardRun> CardRuns(const UserCards& cards);

// The card numbers of `run` that have a row, those rows locked against a change until
// the transaction ends.
wxString SelectRunCardsSql(const CVigilClientDB_Base& dialect, bool mssql, const CardRun& run);

// Sets `setList` ("u.COLUMN=?,...", the row's alias being u) in the rows of users
// `first` to `last`; with a `run`, only in the rows of the run's users, with TAG1_IDX
// pointing at each one's card row.
wxString UpdateUserRangeSql(const CVigilClientDB_Base& dialect, bool mssql, const wxString& setList, int first,
                            int last, const CardRun* run);

}  // namespace vigil
