#pragma once
// The files the holiday editor writes: the "Holiday.txt" listing, a ".hol" copy of a
// holiday list, and the attendance day files of the days of an attendance holiday list.
#include "datastore/files/text_form_error.h"
#include "datastore/records/record_time_zone.h"

#include <wx/string.h>

namespace vigil {

// One line "%02d-%02d" (month, day) per pair in list order, CR LF ends, UTF-8 without a
// byte-order mark, no header; the first pair whose month or day is 0 ends the list.
bool ExportHolidayText(const HolidayList& list, const wxString& path, TextFormError& error);

// The 240 bytes of the list, the layout of the stored access holidays.
bool SaveHolidayDatabase(const HolidayList& list, const wxString& path, TextFormError& error);

// For each pair of the list, the attendance day file `folder` + "%d%02d%02d.dut" of
// `year`: an existing file is left as it is, a missing one is created with a new
// record for each of `userCount` users. Goes on past a file that cannot be created and
// returns false with the first such file in `error`.
bool EnsureHolidayDutyFiles(const HolidayList& list, int year, const wxString& folder, int userCount,
                            TextFormError& error);

}  // namespace vigil
