#pragma once
// Writes an event's picture mark (byte 93, "LOG_IMAGE") back where the event is stored:
// into the day file it was read from, or into its "Eventlog" row.
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

// The statement that sets LOG_IMAGE of row `recIndex` in the dialect of `engine`
// (ZOdbcConnection engine codes 1 and 3 MariaDB, 2 Microsoft SQL Server); empty for
// any other engine.
wxString LogImageUpdateSql(int engine, uint64_t recIndex, uint8_t mark);

// The day file "%04d%02d%02d.msg" of a date in `eventFolder` (no separator is added).
wxString DayFilePath(const wxString& eventFolder, int year, int month, int day);

// File mode (`dbMode` 0): byte recIndex * 100 + 93 of `dayFile`, the file the record was
// read from, written only when the file already holds that byte; the file is neither
// truncated nor extended. (The record's own date is not used to find the file: a record
// whose controller clock was wrong would otherwise mark a record of another day.) SQL
// mode: the statement above on `conn`. True when the mark was stored.
bool UpdateLogImage(int dbMode, const wxString& dayFile, ZOdbcConnection& conn, uint64_t recIndex,
                    uint8_t mark);

}  // namespace vigil
