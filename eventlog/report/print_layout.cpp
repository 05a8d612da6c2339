/*
 * Builds the text and page arithmetic of a printed list's header. The settings are read from the
 * profile once into a plain struct, and the clock text is then made from that struct and a given
 * time, so formatting never goes back to the profile. The two page functions are pure arithmetic,
 * the rows per page from the first feeding the page count of the second.
 */
#include "eventlog/report/print_layout.h"

#include "platform/profile.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr int kRepublicEra = 1911;

// With gregorian set, 2024 becomes 113 and form 0 gives "113/05/07 " for 7 May. Forms 0 to 5,
// except 3, end in a blank of their own; form 3 and unknown values take the default.
wxString HeaderDate(const PrintHeaderSettings& s, int year, int month, int day) {
  if (s.gregorian) year -= kRepublicEra;
  switch (s.yymmdd) {
    case 0:
      return s.gregorian ? wxString::Format("%03d/%02d/%02d ", year, month, day)
                         : wxString::Format("%02d/%02d/%02d ", year % 100, month, day);
    case 1: return wxString::Format("%02d/%02d/%02d ", month, day, year % 100);
    case 2: return wxString::Format("%02d/%02d/%02d ", day, month, year % 100);
    case 4: return wxString::Format("%02d/%02d/%04d ", month, day, year);
    case 5: return wxString::Format("%02d/%02d/%04d ", day, month, year);
    case 6: return wxString::Format("%02d/%02d/%02d", year % 100, month, day);
    default: return wxString::Format("%04d/%02d/%02d", year, month, day);
  }
}

wxString HeaderTime(const PrintHeaderSettings& s, int hour, int minute, int second) {
  switch (s.hhmm) {
    case 1:
    case 3: return wxString::Format("%02d:%02d:%02d", hour, minute, second);
    case 4: return wxString::Format("%02d,%02d,%02d", hour, minute, second);
    default: return wxString::Format("%02d:%02d", hour, minute);
  }
}

}  // namespace

PrintHeaderSettings LoadPrintHeaderSettings(const Profile& p) {
  PrintHeaderSettings s;
  s.checkLine1 = p.GetProfileInt("Settings", "CheckLine1", 0);
  s.titleLine1 = p.GetProfileString("Settings", "TitleLine1");
  s.checkLine2 = p.GetProfileInt("Settings", "CheckLine2", 0);
  s.titleLine2 = p.GetProfileString("Settings", "TitleLine2");
  s.checkTime = p.GetProfileInt("Settings", "CheckTime", 0);
  s.gregorian = p.GetProfileInt("Settings", "GREGORIAN", 0);
  s.yymmdd = p.GetProfileInt("Settings", "YYMMDD", 0);
  s.hhmm = p.GetProfileInt("Settings", "HHMM", 0);
  return s;
}

wxString PrintHeaderClock(const PrintHeaderSettings& s, const wxDateTime& now) {
  // wxDateTime counts months from 0, so January needs the added 1.
  return HeaderDate(s, now.GetYear(), int(now.GetMonth()) + 1, now.GetDay()) + "  " +
         HeaderTime(s, now.GetHour(), now.GetMinute(), now.GetSecond());
}

int PrintLinesPerPage(int printHeight, int lineHeight) {
  if (lineHeight <= 0) return 1;
  // A height of 2770 with lines of 60 gives 46 - 2 = 44 rows.
  return std::max(printHeight / lineHeight - 2, 1);
}

int PrintPageCount(int rows, int linesPerPage) {
  if (rows <= 0 || linesPerPage <= 0) return 0;
  // Rounds up: 45 rows at 44 a page give 88 / 44 = 2 pages.
  return (rows + linesPerPage - 1) / linesPerPage;
}

}  // namespace vigil
