// Every report of the test month from day files and attendance files, against the
// expected rows of tests/eventlog/report/golden.
#include "report_month.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

TEST(ReportGolden, EveryViewTypeFromFiles) {
  ZOdbcConnection unused;
  for (const GoldenReport& report : GoldenReports()) {
    SCOPED_TRACE(report.file);
    TempDir dir;
    ReportMonth month;
    BuildReportMonth(dir.Path(), month);
    const EventRowTable rows = RunReport(month, MonthJob(month, report.viewType), 0, unused);
    ExpectReportRows(rows, GoldenReportPath(report.file), "file");
  }
}

}  // namespace
}  // namespace vigil::test
