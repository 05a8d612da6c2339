#pragma once
// The monthly workbook: the month of every user of the report range, one sheet each,
// computed by the report engine without a window, a few users per turn of the event
// loop so that every window stays drawn and answers while it is written. The first ten
// users written also get their monthly windows, which stay open. The workbook is saved
// by a thread of its own once every user is written; the operator hears of failures
// once, at the end.
#include <wx/string.h>

#include <functional>

class wxDocTemplate;

namespace vigil {

class Profile;

struct MonthWorkbookRequest {
  wxDocTemplate* eventLog = nullptr;   // the template of the monthly windows
  std::function<void(int mode)> setReportMode;
  Profile* profile = nullptr;          // the report options, period and folders
  int first = 0, last = 0;             // the user range
  wxString path;                       // the workbook to write
};

// Starts writing the workbook; false, with nothing started, while another is written.
// The event views' context must hold the record store and the lookup.
bool StartMonthWorkbook(const MonthWorkbookRequest& request);

// Whether a monthly workbook is being written or saved.
bool MonthWorkbookUnderWay();

}  // namespace vigil
