#pragma once
// The daily counters file "%04d%02d%02dcnt.txt" of the data folder: the events counted
// at doors whose name begins with '@', as "%05d %05d %05d" (all, users below address
// 200, users from 200 on) in UTF-16 without byte-order mark or line end, rewritten from
// offset 0 at every count.
#include <wx/string.h>

namespace vigil {

// "%04d%02d%02dcnt.txt" of the date.
wxString DailyCountersFileName(int year, int month, int day);

// Counts one event of `userAddress` in the file at `path` (created when missing). False
// with the reason in `error` when the file cannot be opened or written, or holds
// something other than the three numbers; such a file is left as it was.
bool CountDailyEvent(const wxString& path, int userAddress, wxString& error);

}  // namespace vigil
