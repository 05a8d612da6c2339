// Every report of the test month with its events as "Eventlog" rows of the private
// MariaDB server (the attendance and salary files stay files in SQL mode), against the
// same expected rows as from day files.
#include "eventlog_table.h"
#include "report_month.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vigil::test {
namespace {

TEST(ReportGolden, EveryViewTypeFromEventlogRows) {
  ScratchDatabase db("_reports");
  CreateEventlogTable(db, ByteColumns::Binary);
  for (const GoldenReport& report : GoldenReports()) {
    SCOPED_TRACE(report.file);
    TempDir dir;
    ReportMonth month;
    BuildReportMonth(dir.Path(), month);
    db.Exec("DELETE FROM Eventlog;");
    for (size_t n = 0; n < month.events.size(); ++n)
      InsertEventlogRow(db, ByteColumns::Binary, month.events[n], n + 1);
    // The day files are gone: every event comes from the table.
    for (const char* day : {"20260302", "20260304", "20260305"})
      std::remove((dir.Path() + "/" + day + ".msg").c_str());
    const EventRowTable rows = RunReport(month, MonthJob(month, report.viewType), 1, db.Conn());
    ExpectReportRows(rows, GoldenReportPath(report.file), "sql");
  }
}

}  // namespace
}  // namespace vigil::test
