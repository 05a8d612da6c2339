#pragma once
// The "TimeZone.txt" listing of the zone table: for zones 1 to 63 (zone 0 is not
// listed) a header "TimeZone:%02d - Link:%02d  Level:%03d" with the whole byte 0 (a zone
// open on holidays shows 128 + its link) and the level, then one line per weekday,
// Sunday first, "%02d:%02d - %02d:%02d" of start and stop. UTF-8, CR LF line ends.
#include "datastore/files/text_form_error.h"
#include "datastore/records/record_time_zone.h"

#include <wx/string.h>

namespace vigil {

using TimeZoneTable = TimeZoneRecord[kTimeZoneCount];

bool ExportTimeZoneText(const TimeZoneTable& zones, const wxString& path, TextFormError& error);

}  // namespace vigil
