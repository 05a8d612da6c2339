#pragma once
// A zone database file ("*.zon"): the 64 zones of 30 bytes, zone n at byte n x 30, the
// minute words little-endian, 1920 bytes without a header.
#include "datastore/files/text_form_error.h"
#include "access/timezone/time_zone_text.h"

#include <wx/string.h>

#include <cstddef>

namespace vigil {

constexpr size_t kTimeZoneDatabaseBytes = kTimeZoneCount * sizeof(TimeZoneRecord);

// Creates or empties `path` and writes the table.
bool SaveTimeZoneDatabase(const TimeZoneTable& zones, const wxString& path, TextFormError& error);

// Reads the table from `path`. A missing or empty file is created with 64 zeroed zones
// and loads as such. A file of another length than 1920 bytes loads as 64 zeroed zones
// and is left as it is; that, and a file that cannot be read or created, returns false
// with the reason in `error`.
bool LoadTimeZoneDatabase(const wxString& path, TimeZoneTable& zones, TextFormError& error);

}  // namespace vigil
