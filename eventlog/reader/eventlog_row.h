#pragma once
// Maps one row of the SQL table "Eventlog" back into the 100-byte event record.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/event_record.h"
#include "eventlog/reader/event_block_query.h"

#include <cstdint>

namespace vigil {

// Fills `record` (zeroed first) from row `row` of the connection's current block:
// REC_INDEX into bytes 48-55 (also returned in `recIndex`), LOG_LEN, LOG_CODE, CTL_NODE
// (bytes 2 and 96), TM_EVENT (3-9), the first 24 bytes of LOG_BUFFER (10-33), TM_REC
// (79-85), AREA_CODE's low byte (92), LOG_IMAGE (93), the origin mark 'r','q' (94-95),
// the station prefix (97: 0 for an operator event, else 100), LOG_TYPE (98) and CTL_TYPE
// (99). One-byte columns may be integers or one-byte binaries. False when the row has
// no REC_INDEX.
bool MapEventlogRow(const ZOdbcConnection& conn, int row, EventRecord& record,
                    uint64_t& recIndex);

// The columns MapEventlogRow reads, found once in the connection's current result (-1
// for a column it does not have), for mapping many rows of one result.
struct EventlogColumns {
  explicit EventlogColumns(const ZOdbcConnection& conn);
  int recIndex, logLen, logCode, ctlNode, tmEvent, logBuffer, tmRec, areaCode, logImage, logType,
      ctlType;
};
bool MapEventlogRow(const ZOdbcConnection& conn, const EventlogColumns& columns, int row,
                    EventRecord& record, uint64_t& recIndex);

// The TM_EVENT of row `row`, to the second; false when the cell is NULL or not a
// date-time.
bool EventlogRowMoment(const ZOdbcConnection& conn, const EventlogColumns& columns, int row,
                       EventMoment& moment);

// Weekday of a date, 1 = Sunday to 7 = Saturday; 255 when the date is not valid.
uint8_t EventWeekday(int year, int month, int day);

}  // namespace vigil
