#pragma once
// "Eventlog" in a scratch database, as the server creates and fills it: the client never
// creates the table, so the tests do it from the table's column list.
#include "datastore/records/event_record.h"
#include "sql_test_db.h"

#include <cstdint>
#include <vector>

namespace vigil::test {

// How the one-byte columns are declared: BINARY(1), which the client's own event insert
// (hex literals) needs, or TINYINT UNSIGNED.
enum class ByteColumns { Binary, TinyInt };

void CreateEventlogTable(ScratchDatabase& db, ByteColumns kind);

// Inserts the row the server stores for `record`: REC_INDEX = `recIndex`, TM_EVENT from
// bytes 3-9, TM_REC = `storedAt`, LOG_BUFFER = bytes 10-33, CTL_NODE = byte 96 for a
// message and byte 2 for a controller event.
void InsertEventlogRow(ScratchDatabase& db, ByteColumns kind, const EventRecord& record,
                       uint64_t recIndex, const wxString& storedAt = "2026-03-07 23:59:58");

// The same on `conn` (a writer of its own, in a transaction it holds open, say).
void InsertEventlogRow(ZOdbcConnection& conn, ByteColumns kind, const EventRecord& record,
                       uint64_t recIndex, const wxString& storedAt = "2026-03-07 23:59:58");

// A row of many stored at once: its REC_INDEX and its TM_EVENT, a second of 2026-03-07.
struct TimedRow {
  uint64_t index;
  int secondOfDay;
};

// Inserts passages (code 11 of node 5 in area 1, a controller event) at the rows' times,
// all in one statement.
void InsertTimedRows(ScratchDatabase& db, ByteColumns kind, const std::vector<TimedRow>& rows);

}  // namespace vigil::test
