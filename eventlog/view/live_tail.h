#pragma once
// The live tail of today's event list: read the records after the view's cursor, in
// order, hand each to the decoder, and write back a picture mark that the decoder
// changed. In file mode record n is read only once all its 100 bytes are in the day
// file; in SQL mode the next row is the lowest "REC_INDEX" above the highest one seen,
// so a row is never shown twice whatever its time.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/event_record.h"

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vigil {

// Called with the record in `buffer` and its index; may change byte 93 of the buffer.
using LiveDecodeFn = std::function<void(uint64_t recIndex)>;

struct LiveTailDay {
  int year = 0, month = 0, day = 0;
};

// How much one call may do: at most `records` records, and no further record once
// `work` has passed since the call began. The first record is always taken, so a slow
// decoder still moves on.
struct LiveTailBudget {
  size_t records = SIZE_MAX;
  std::chrono::steady_clock::duration work = std::chrono::steady_clock::duration::max();
};

// Reads and decodes every complete record after `cursor` within the budget, in order;
// `cursor` moves past each one decoded. Returns the number of records decoded (0 when
// nothing new has arrived or the store cannot be read).
size_t LiveTailDrain(int dbMode, ZOdbcConnection& conn, EventRecord& buffer,
                     const LiveTailDay& day, uint64_t& cursor, const LiveDecodeFn& decode,
                     const LiveTailBudget& budget);

}  // namespace vigil
