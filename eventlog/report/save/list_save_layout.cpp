/*
 * Chooses by view type the proposed file name, the sheet name and the field widths of a saved
 * list. Each layout starts from one set of line fields used for header and rows alike, and two of
 * the types then adjust their own copy. Names come from the document title or from the report
 * period, depending on the type.
 */
#include "eventlog/report/save/list_save_layout.h"

namespace vigil {

namespace {

const std::vector<int> kEventWidths = {5, 8, 15, 6, 15, 10, 10, 26, 20, 12};

// The insert takes the count first and then the value: 17 columns of width 6 follow the first two,
// 19 in all.
std::vector<int> DailyWidths() {
  std::vector<int> widths = {6, 15};
  widths.insert(widths.end(), 17, 6);
  return widths;
}

// Five leading columns and 30 of width 6 make 35.
std::vector<int> StatisticsWidths() {
  std::vector<int> widths = {6, 16, 16, 16, 12};
  widths.insert(widths.end(), 30, 6);
  return widths;
}

// 2024/3/5 to 2024/3/31 gives 20240305_20240331.
wxString Period(const ReportDate& start, const ReportDate& end) {
  return wxString::Format("%04d%02d%02d_%04d%02d%02d", start.year, start.month, start.day, end.year, end.month,
                          end.day);
}

// Drops the days: 2024/3/5 to 2024/4/2 gives 202403_202404.
wxString MonthPeriod(const ReportDate& start, const ReportDate& end) {
  return wxString::Format("%04d%02d_%04d%02d", start.year, start.month, end.year, end.month);
}

ListSaveLayout SameLines(const wxString& fileName, const wxString& sheetName, LineLayout lines) {
  return ListSaveLayout{fileName, sheetName, lines, lines};
}

}  // namespace

std::optional<ListSaveLayout> ListSaveLayoutFor(int viewType, const wxString& documentTitle,
                                                const ReportDate& start, const ReportDate& end) {
  switch (viewType) {
    case 0:
      return SameLines("MSG" + documentTitle, documentTitle, PaddedFields(kEventWidths));
    case 1: {
      ListSaveLayout layout = SameLines("DUT" + documentTitle, documentTitle, PaddedFields(DailyWidths()));
      // The header differs from the rows only by a blank after its last comma.
      layout.header.back().separator = ", ";
      return layout;
    }
    case 3:
      return SameLines("SUM" + Period(start, end), Period(start, end), PaddedFields(StatisticsWidths()));
    case 4:
      return SameLines("MSG" + Period(start, end), Period(start, end), PaddedFields(kEventWidths));
    case 5:
      return SameLines("SCH" + MonthPeriod(start, end), MonthPeriod(start, end),
                       PaddedFields({12, 10, 20, 10, 20, 35, 35, 20}));
    case 6:
      return SameLines("REP" + documentTitle, documentTitle, PaddedFields({6, 35, 6, 6, 6, 6}));
    case 7: {
      ListSaveLayout layout = SameLines("INS" + MonthPeriod(start, end), MonthPeriod(start, end),
                                        PaddedFields({6, 6, 12, 16, 12, 10, 8, 8, 6, 8, 8, 8, 8, 8}));
      // The insurance number is padded on the left with zeros, in the header too.
      layout.header[1].zeroPad = layout.row[1].zeroPad = true;
      return layout;
    }
    // Type 2 and any unknown type get no layout, so a caller must test the result before using it.
    default:
      return std::nullopt;
  }
}

}  // namespace vigil
