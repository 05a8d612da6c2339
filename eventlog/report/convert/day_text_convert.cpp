/*
 * Supplies the parts of a day-by-day text export: the dates to try, the input and output names of
 * each date, and the line layout its rows are written with. The view type selects names and layout
 * throughout; 1 gives the daily attendance form and any other value the event form, so
 * IsConvertibleView has to be asked first.
 */
#include "eventlog/report/convert/day_text_convert.h"

#include <wx/filename.h>

#include <string>

namespace vigil {

namespace {

constexpr int kDaysTried = 31;
constexpr int kDailyFields = 19;
// In the daily record line the eighth field follows a bare comma, the others " ,".
constexpr int kDailyBareCommaField = 7;

}  // namespace

bool IsConvertibleView(int viewType) { return viewType == 0 || viewType == 1; }

std::vector<ReportDate> ConvertedDates(const ReportDate& start, const ReportDate& end) {
  std::vector<ReportDate> dates;
  ReportDate date = start;
  // Month and day fold into one number that keeps their order, since the day never passes 31 in
  // the loop: 31 January is 62 and 1 February is 63.
  const int endPlace = end.month * kDaysTried + end.day;
  do {
    dates.push_back(date);
    if (++date.day > kDaysTried) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  } while (date.year < end.year || (date.year == end.year && date.month * kDaysTried + date.day <= endPlace));
  return dates;
}

wxString ConvertedFileName(int viewType, const ReportDate& date) {
  return wxString::Format("%s%04d%02d%02d.TXT", viewType == 1 ? "DUT" : "MSG", date.year, date.month, date.day);
}

wxString DayFileOfDate(int viewType, const wxString& folder, const ReportDate& date) {
  wxFileName day(folder, wxString::Format("%04d%02d%02d", date.year, date.month, date.day),
                 viewType == 1 ? "dut" : "msg");
  return day.GetFullPath();
}

LineLayout ConvertedLineLayout(int viewType) {
  if (viewType != 1) return PaddedFields({5, 8, 15, 6, 15, 10, 10, 26, 20, 12});
  std::vector<int> widths(kDailyFields, 6);
  widths[1] = 15;
  LineLayout layout = PaddedFields(widths, " ,");
  layout[0].separator = ",";
  layout[kDailyBareCommaField].separator = ",";
  return layout;
}

bool WriteConvertedDay(const wxString& path, int viewType, const ListContents& list, wxString& error) {
  return WriteListLines(path, std::string(), list, ConvertedLineLayout(viewType), "\r\n\r\n", error);
}

}  // namespace vigil
