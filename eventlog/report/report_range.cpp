/*
 * Moves a report's period and search settings between the "Settings" section of the profile and a
 * ReportRange, and steps and compares calendar dates. Loading validates both stored dates before
 * putting them in order, so code that receives a loaded range can rely on the start not being
 * after the end. Date arithmetic goes through wxDateTime and back, so month and year ends need no
 * handling here.
 */
#include "eventlog/report/report_range.h"

#include "datastore/records/record_event.h"
#include "platform/profile.h"

#include <wx/datetime.h>

#include <tuple>

namespace vigil {

namespace {

// wxDateTime counts months from 0 and ReportDate from 1, so January, 0 there, becomes 1 here;
// ToDateTime takes the 1 off again.
ReportDate FromDateTime(const wxDateTime& t) {
  return {t.GetYear(), t.GetMonth() + 1, t.GetDay()};
}

ReportDate ValidDate(int year, int month, int day) {
  wxDateTime t;
  return FromDateTime(MakeValidDateTime(t, year, month, day, 0, 0, 0));
}

wxDateTime ToDateTime(const ReportDate& date) {
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                    static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

}  // namespace

ReportRange LoadReportRange(const Profile& p) {
  auto get = [&p](const char* key, int def) { return p.GetProfileInt("Settings", key, def); };
  ReportRange r;
  r.start = ValidDate(get("YearStr", kDefaultReportStart.year), get("MonthStr", kDefaultReportStart.month),
                      get("DayStr", kDefaultReportStart.day));
  r.end = ValidDate(get("YearEnd", kDefaultReportEnd.year), get("MonthEnd", kDefaultReportEnd.month),
                    get("DayEnd", kDefaultReportEnd.day));
  // Runs once both dates are valid, as operator< compares plain fields: a start of 2024/5/10 with
  // an end of 2024/5/1 becomes the single day 2024/5/10.
  if (r.end < r.start) r.end = r.start;
  r.SearchDir = get("SearchDir", 0);
  r.SearchAntiErr = get("SearchAntiErr", 0);
  r.SearchZoneErr = get("SearchZoneErr", 0);
  r.SearchGroupErr = get("SearchGroupErr", 0);
  r.dwSumRep = static_cast<uint32_t>(get("dwSumRep", int(kDefaultReportedCategories)));
  r.MonRepNull = get("MonRepNull", 0);
  r.MonRepShowDaily = get("MonRepShowDaily", 1);
  r.MonRepShowSalary = get("MonRepShowSalary", 1);
  r.MonRepShowInsurance = get("MonRepShowInsurance", 1);
  // The keys are numbered from 1 and the arrays from 0: LeftDoorMonitor1 fills inDoors[0] and
  // LeftDoorMonitor20 fills inDoors[19].
  for (int n = 0; n < kSupervisionDoors; ++n) {
    r.inDoors[size_t(n)] = p.GetProfileInt("Settings", wxString::Format("LeftDoorMonitor%d", n + 1), 0);
    r.outDoors[size_t(n)] = p.GetProfileInt("Settings", wxString::Format("RightDoorMonitor%d", n + 1), 0);
  }
  return r;
}

bool SaveReportRange(Profile& p, const ReportRange& r) {
  bool ok = true;
  // The write stands before `&& ok`, so a key that fails does not stop the later ones from being
  // written, and ok stays false once one has failed.
  auto put = [&p, &ok](const char* key, int value) { ok = p.WriteProfileInt("Settings", key, value) && ok; };
  put("YearStr", r.start.year);
  put("MonthStr", r.start.month);
  put("DayStr", r.start.day);
  put("YearEnd", r.end.year);
  put("MonthEnd", r.end.month);
  put("DayEnd", r.end.day);
  put("SearchDir", r.SearchDir);
  put("SearchAntiErr", r.SearchAntiErr);
  put("SearchZoneErr", r.SearchZoneErr);
  put("SearchGroupErr", r.SearchGroupErr);
  put("dwSumRep", static_cast<int>(r.dwSumRep));
  put("MonRepNull", r.MonRepNull);
  return ok;
}

// The calendar carries over: 2000/2/29 gives 2000/3/1.
ReportDate NextDay(const ReportDate& date) {
  return FromDateTime(ToDateTime(date) + wxDateSpan::Day());
}

ReportDate PreviousDay(const ReportDate& date) {
  return FromDateTime(ToDateTime(date) - wxDateSpan::Day());
}

bool operator<(const ReportDate& a, const ReportDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool operator==(const ReportDate& a, const ReportDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace vigil
