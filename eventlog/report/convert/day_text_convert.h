#pragma once
// Converting a range of days to text, one file per day: the days tried (every day 1 to
// 31 of every month in the range; a date that has no day file is passed over), the name
// of each day's text file, and its lines, a record line of the list's row followed by an
// empty line. Only the one-day event view (type 0) and the daily attendance view (type 1)
// are converted.
#include "eventlog/report/report_range.h"
#include "eventlog/report/save/list_save.h"

#include <optional>
#include <vector>

namespace vigil {

// Whether a view type has a converted form.
bool IsConvertibleView(int viewType);

// The dates tried from `start` to `end`, day 1 to 31 of each month whether or not the
// month has that day; `start` is always tried, even when `end` lies before it.
std::vector<ReportDate> ConvertedDates(const ReportDate& start, const ReportDate& end);

// "MSG%04d%02d%02d.TXT" (type 0) or "DUT%04d%02d%02d.TXT" (type 1) of the date.
wxString ConvertedFileName(int viewType, const ReportDate& date);

// The name of the day's own file in the folder and with the extension of the view's
// file: "%04d%02d%02d.msg" for the one-day view, "%04d%02d%02d.dut" for the daily
// attendance (whose rows come from the attendance file only).
wxString DayFileOfDate(int viewType, const wxString& folder, const ReportDate& date);

// The record line layout of the view type (only for convertible types).
LineLayout ConvertedLineLayout(int viewType);

// Writes the rows of `list` to `path` in the view type's record lines, each followed by
// CR LF CR LF, in UTF-8 without a byte-order mark; an empty list gives an empty file. The
// file is replaced only when complete; false with the reason in `error`.
bool WriteConvertedDay(const wxString& path, int viewType, const ListContents& list, wxString& error);

}  // namespace vigil
