#include "eventlog/report/convert/day_text_convert.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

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
  const LineLayout layout = ConvertedLineLayout(viewType);
  std::string out;
  for (size_t row = 0; row < list.rowCount; ++row) {
    const wxString line = FormatLine(layout, [&](int column) { return list.cell(row, column); });
    const wxScopedCharBuffer utf8 = line.utf8_str();
    out.append(utf8.data(), utf8.length());
    out += "\r\n\r\n";
  }
  const int failure = ReplaceFileContent(path, out.data(), out.size());
  if (failure == 0) return true;
  error = wxString::Format("Cannot write %s: %s", path, SystemErrorText(failure));
  return false;
}

}  // namespace vigil
