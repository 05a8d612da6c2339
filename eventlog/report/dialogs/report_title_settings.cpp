/*
 * Copies the report header settings between the profile and a plain struct, one key for each
 * field. The key names are spelled out in both functions and have to stay the same in each.
 */
#include "eventlog/report/dialogs/report_title_settings.h"

#include "platform/profile.h"

namespace vigil {

namespace {

constexpr const char* kSection = "Settings";

}  // namespace

ReportTitleSettings LoadReportTitleSettings(const Profile& p) {
  ReportTitleSettings s;
  // The zero defaults leave both title lines and the print time switched off and choose the first
  // date, time and calendar form.
  s.CheckLine1 = p.GetProfileInt(kSection, "CheckLine1", 0);
  s.TitleLine1 = p.GetProfileString(kSection, "TitleLine1");
  s.CheckLine2 = p.GetProfileInt(kSection, "CheckLine2", 0);
  s.TitleLine2 = p.GetProfileString(kSection, "TitleLine2");
  s.CheckTime = p.GetProfileInt(kSection, "CheckTime", 0);
  s.YYMMDD = p.GetProfileInt(kSection, "YYMMDD", 0);
  s.HHMM = p.GetProfileInt(kSection, "HHMM", 0);
  s.GREGORIAN = p.GetProfileInt(kSection, "GREGORIAN", 0);
  return s;
}

bool SaveReportTitleSettings(Profile& p, const ReportTitleSettings& s) {
  // The first write sets the result and the later ones are combined with &=, so each key is
  // attempted even after a failure.
  bool written = p.WriteProfileInt(kSection, "CheckLine1", s.CheckLine1);
  written &= p.WriteProfileString(kSection, "TitleLine1", s.TitleLine1);
  written &= p.WriteProfileInt(kSection, "CheckLine2", s.CheckLine2);
  written &= p.WriteProfileString(kSection, "TitleLine2", s.TitleLine2);
  written &= p.WriteProfileInt(kSection, "CheckTime", s.CheckTime);
  written &= p.WriteProfileInt(kSection, "YYMMDD", s.YYMMDD);
  written &= p.WriteProfileInt(kSection, "HHMM", s.HHMM);
  written &= p.WriteProfileInt(kSection, "GREGORIAN", s.GREGORIAN);
  return written;
}

}  // namespace vigil
