#pragma once
// Fills the rows of a one-day event list: every event of the day in time order, decoded
// as a report (no live actions).
#include "eventlog/event_decoder.h"
#include "eventlog/live_tail.h"

namespace vigil {

// Returns the cursor at which the live tail resumes: in file mode the number of the
// first record not yet complete in the day file, in SQL mode the highest "REC_INDEX"
// read.
uint64_t FillDayEvents(CEventDecoder& decoder, EventRecord& buffer, int dbMode,
                       ZOdbcConnection& conn, const LiveTailDay& day);

}  // namespace vigil
