#pragma once
// One step of the live tail of today's event list: read at most one record after the
// view's cursor, hand it to the decoder, and write back a picture mark that the decoder
// changed. In file mode record n is read only once all its 100 bytes are in the day
// file; in SQL mode the next row is the lowest "REC_INDEX" above the highest one seen,
// so a row is never shown twice whatever its time.
#include "datastore/odbc_connection.h"
#include "link/event_record.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace vigil {

// Called with the record in `buffer` and its index; may change byte 93 of the buffer.
using LiveDecodeFn = std::function<void(uint64_t recIndex)>;

struct LiveTailDay {
  int year = 0, month = 0, day = 0;
};

// True when a record was read and decoded; `cursor` then moves past it.
bool LiveTailStep(int dbMode, ZOdbcConnection& conn, EventRecord& buffer, const LiveTailDay& day,
                  uint64_t& cursor, const LiveDecodeFn& decode);

}  // namespace vigil
