#pragma once
// The month of the report tests: the installation of the event tests with users 1 to 3
// (Ann, Ben, Cat) and 11 (Dan), the attendance files of March 2026 (the 2nd, 3rd, 7th
// and 9th), the day event files of Alice (user 12) on the 2nd, 4th and 5th, a salary
// record for Ann, leave settings and insurance rates of our own; and the report engine
// run over them as the report windows run it, compared with an expected-rows file.
#include "datastore/odbc/odbc_connection.h"
#include "event_test_data.h"
#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/attendance_tables.h"
#include "eventlog/report/report_fill.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {

struct ReportMonth {
  std::string folder;  // "Files"/"Server" and "Files"/"Path", with the profile
  TableLookup lookup;
  EventDocumentState state;
  AttendanceTables tables;
  std::map<int, SalaryRecord> salaries;
  std::vector<EventRecord> events;  // every day's events, in order
};

// Writes the profile, the attendance and event files into `folder` and fills `month`.
void BuildReportMonth(const std::string& folder, ReportMonth& month);

// The job of each view type over the month: the range, users and switches its golden
// file was written for.
ReportJob MonthJob(ReportMonth& month, int viewType);

// The report engine over the month as the report windows run it (decoding events as a
// report, with `live` as the decoder's live actions, which a report must never call),
// stepped by the caller; the failures it reports are kept in `errors`.
struct MonthReportFill {
  MonthReportFill(ReportMonth& month, const ReportJob& job, int dbMode, ZOdbcConnection& conn,
                  EventLiveActions* live = nullptr);
  EventRowTable rows;
  EventRecord buffer{};
  EventDecoderSettings settings;
  std::unique_ptr<CEventDecoder> decoder;
  std::vector<wxString> errors;
  std::unique_ptr<ReportFill> fill;
};

// Runs the report engine to its end; a failure it reports fails the test.
EventRowTable RunReport(ReportMonth& month, const ReportJob& job, int dbMode, ZOdbcConnection& conn,
                        EventLiveActions* live = nullptr);

// The expected-rows file of each view type the golden tests check.
struct GoldenReport {
  int viewType;
  const char* file;
};
std::vector<GoldenReport> GoldenReports();
// The path of an expected-rows file in the source tree.
std::string GoldenReportPath(const char* file);

// Compares the rows with the lines of `goldenFile` marked "*" or `mode`: image, then the
// texts of the columns, tab-separated, trailing empty columns left out.
void ExpectReportRows(const EventRowTable& rows, const std::string& goldenFile, const std::string& mode);

}  // namespace vigil::test
