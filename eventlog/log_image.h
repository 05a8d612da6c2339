#pragma once
// Writes an event's picture mark (byte 93, "LOG_IMAGE") back where the event is stored:
// into the day file of the record's date, or into its "Eventlog" row.
#include "datastore/odbc_connection.h"
#include "link/event_record.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

// The statement that sets LOG_IMAGE of row `recIndex` in the dialect of `engine`
// (ZOdbcConnection engine codes 1 and 3 MariaDB, 2 Microsoft SQL Server); empty for
// any other engine.
wxString LogImageUpdateSql(int engine, uint64_t recIndex, uint8_t mark);

// File mode (`dbMode` 0): byte recIndex * 100 + 93 of "%04d%02d%02d.msg" (the record's
// year, month and day) in `eventFolder`, written only when the file already holds that
// byte; the file is neither truncated nor extended. SQL mode: the statement above on
// `conn`. True when the mark was stored.
bool UpdateLogImage(int dbMode, const wxString& eventFolder, ZOdbcConnection& conn,
                    const EventRecord& record, uint64_t recIndex, uint8_t mark);

}  // namespace vigil
