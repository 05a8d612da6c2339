#pragma once
// The guest monitor's text files in the data folder, UTF-8 without byte-order mark and
// with "\r\n" line ends: "GuestReport.txt", one line appended per exit, and "Guest.txt",
// the list of the guests inside written on request.
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

namespace vigil {

constexpr char kGuestReportHeader[] =
    "Card   Name                 Enter              Exit               Hours";
constexpr char kGuestListHeader[] = "Card   Name                 Enter              Hours";

struct TimeInside {
  int hours = 0;
  int minutes = 0;
};

// Whole minutes from `entryDate` to `nowDate` (OLE dates), half a second added away from
// zero, as hours and minutes (both negative when the clock went back).
TimeInside GuestTimeInside(double entryDate, double nowDate);

// "%05d  %-20s <entry>  <exit>  %02d:%02d" with dates as "yy/mm/dd hh:mm:ss" (-1 for
// every part of an invalid time).
wxString GuestReportLine(int slot, const wxString& name, const wxDateTime& entry,
                         const wxDateTime& exit, const TimeInside& inside);
// "%05d  %-20s <entry>  %02d:%02d".
wxString GuestListLine(int slot, const wxString& name, const wxDateTime& entry,
                       const TimeInside& inside);

// Appends `line` to the report (created when missing; the header first when it is
// empty). False with `error` set.
bool AppendGuestReport(const wxString& path, const wxString& line, wxString& error);
// Writes the header and `lines` as the whole file. False with `error` set.
bool WriteGuestList(const wxString& path, const std::vector<wxString>& lines, wxString& error);

}  // namespace vigil
