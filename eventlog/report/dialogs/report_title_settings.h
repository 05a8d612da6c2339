#pragma once
// The report header settings (section "Settings"): two title lines printed above every
// report, each with its switch, whether the print time is added, and the date, time and
// calendar forms of the reports and the time-clock export.
#include <wx/string.h>

namespace vigil {

class Profile;

struct ReportTitleSettings {
  int CheckLine1 = 0;
  wxString TitleLine1;
  int CheckLine2 = 0;
  wxString TitleLine2;
  int CheckTime = 0;
  int YYMMDD = 0;     // 0 "YY-MM-DD" ... 5 "DD-MM-YYYY"
  int HHMM = 0;       // 0 "HH:MM", 1 "HH:MM:SS"
  int GREGORIAN = 0;  // 0 Western year, 1 Republic-of-China year
};

ReportTitleSettings LoadReportTitleSettings(const Profile& profile);
// False when a key could not be written.
bool SaveReportTitleSettings(Profile& profile, const ReportTitleSettings& settings);

}  // namespace vigil
