// Every report of the test month with its events as "Eventlog" rows of the private
// MariaDB server (the attendance and salary files stay files in SQL mode), against the
// same expected rows as from day files.
#include "eventlog/reader/eventlog_row.h"
#include "eventlog/report/swipe_check.h"
#include "eventlog_table.h"
#include "report_month.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

TEST(ReportFromEventlog, AReportWhoseEventsCannotAllBeReadSaysItIsIncomplete) {
  ScratchDatabase db("_cut");
  CreateEventlogTable(db, ByteColumns::Binary);
  TempDir dir;
  ReportMonth month;
  BuildReportMonth(dir.Path(), month);
  for (size_t n = 0; n < month.events.size(); ++n)
    InsertEventlogRow(db, ByteColumns::Binary, month.events[n], n + 1);
  // The test month's days each fit in one block: a day once begun is read whole, so the
  // table goes before the next day's first block, or before the first.
  const struct {
    const char* name;
    int viewType;
    bool stepFirst;    // one step of one event before the table goes
    const char* day;  // the day that cannot be read
    bool rowsLost;    // rows of the whole report come from events not read
  } cases[] = {
      {"one day", kViewOneDay, false, "2026-03-02", true},
      // Backward from the 5th, whose events give every row of the search.
      {"search", kViewSearch, true, "2026-03-04", false},
      {"supervision", kViewSupervision, false, "2026-03-02", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportJob job = MonthJob(month, c.viewType);
    if (c.viewType == kViewOneDay) job.day = {2026, 3, 2};
    const size_t whole = RunReport(month, job, 1, db.Conn()).Count();
    ASSERT_GT(whole, 0u);
    MonthReportFill run(month, job, 1, db.Conn());
    if (c.stepFirst) {
      ASSERT_TRUE(run.fill->Step(1));
    }
    db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
    run.fill->Run();
    db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
    ASSERT_EQ(run.errors.size(), 1u);
    const std::string error = run.errors[0].utf8_string();
    EXPECT_EQ(error.rfind("The report is incomplete", 0), 0u) << error;
    EXPECT_NE(error.find(std::string("The events of ") + c.day + " could not all be read from the database"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("Eventlog"), std::string::npos) << error;
    EXPECT_EQ(run.rows.Count() < whole, c.rowsLost);
    if (c.stepFirst) {
      EXPECT_GT(run.rows.Count(), 0u) << "the rows of the events read before stay";
    }
  }
}

// Fills `run` with "Eventlog" away while the 4th of March is read, and expects one
// message, which says the report misses that day; the message in `error`.
void FillWithTheFourthUnreadable(MonthReportFill& run, ScratchDatabase& db, std::string& error) {
  const auto isDay = [&run](int day) { return run.fill->DayRead() == ReportDate{2026, 3, day}; };
  while (!isDay(4)) ASSERT_TRUE(run.fill->Step(1));
  db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
  while (!isDay(5)) ASSERT_TRUE(run.fill->Step(1));
  db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
  run.fill->Run();
  ASSERT_EQ(run.errors.size(), 1u);
  error = run.errors[0].utf8_string();
  EXPECT_EQ(error.rfind("The report is incomplete: the events of 2026-03-04 could not all be read", 0), 0u)
      << error;
}

// Several days: a day whose events cannot be read ends that day only; the days after it
// are read, and the operator is told which day it was.
TEST(ReportFromEventlog, SeveralDaysGoOnAfterADayThatCannotBeRead) {
  ScratchDatabase db("_day");
  CreateEventlogTable(db, ByteColumns::Binary);
  TempDir dir;
  ReportMonth month;
  BuildReportMonth(dir.Path(), month);
  for (size_t n = 0; n < month.events.size(); ++n)
    InsertEventlogRow(db, ByteColumns::Binary, month.events[n], n + 1);
  ReportJob job = MonthJob(month, kViewSeveralDays);
  job.range.end = {2026, 3, 5};
  const EventRowTable whole = RunReport(month, job, 1, db.Conn());
  // The rows of each day, by its date row.
  const auto rowsOfDays = [](const EventRowTable& rows) {
    std::map<std::string, size_t> days;
    std::string day;
    for (size_t r = 0; r < rows.Count(); ++r) {
      if (rows.Text(r, 0) == "2026") day = rows.Text(r, 1).utf8_string();
      ++days[day];
    }
    return days;
  };
  const std::map<std::string, size_t> wholeDays = rowsOfDays(whole);
  ASSERT_EQ(wholeDays.size(), 3u);
  ASSERT_GT(wholeDays.at("  03/04"), 1u);
  ASSERT_GT(wholeDays.at("  03/05"), 1u);

  MonthReportFill run(month, job, 1, db.Conn());
  std::string error;
  ASSERT_NO_FATAL_FAILURE(FillWithTheFourthUnreadable(run, db, error));
  EXPECT_NE(error.find("The events of 2026-03-04 could not all be read from the database"), std::string::npos)
      << error;
  EXPECT_NE(error.find("Eventlog"), std::string::npos) << error;
  std::map<std::string, size_t> expected = wholeDays;
  expected.erase("  03/04");
  EXPECT_EQ(rowsOfDays(run.rows), expected) << "the 4th is left out, the 5th is read whole";
}

// The search, likewise: a date whose events cannot be read ends that date only; the
// dates after it are searched, and the operator is told which date it was.
TEST(ReportFromEventlog, TheSearchGoesOnAfterADayThatCannotBeRead) {
  ScratchDatabase db("_search_day");
  CreateEventlogTable(db, ByteColumns::Binary);
  TempDir dir;
  ReportMonth month;
  BuildReportMonth(dir.Path(), month);
  // Alice's violation of the 5th also on the 3rd and the 4th, so every date of the
  // search has a row.
  std::vector<EventRecord> events = month.events;
  for (const int day : {3, 4}) {
    EventRecord violation = month.events[month.events.size() - 2];
    ASSERT_EQ(violation.LOG_CODE, 30);
    violation.day = uint8_t(day);
    violation.weekday = EventWeekday(2026, 3, day);
    events.push_back(violation);
  }
  for (size_t n = 0; n < events.size(); ++n) InsertEventlogRow(db, ByteColumns::Binary, events[n], n + 1);
  ReportJob job = MonthJob(month, kViewSearch);
  job.range.start = {2026, 3, 3};
  job.range.end = {2026, 3, 5};
  job.range.SearchDir = 1;  // forward: the 3rd, the 4th, the 5th
  const auto rowsOfDays = [](const EventRowTable& rows) {
    std::map<std::string, size_t> days;
    for (size_t r = 0; r < rows.Count(); ++r) ++days[rows.Text(r, 0).utf8_string()];
    return days;
  };
  const std::map<std::string, size_t> wholeDays = rowsOfDays(RunReport(month, job, 1, db.Conn()));
  ASSERT_EQ(wholeDays.size(), 3u);

  MonthReportFill run(month, job, 1, db.Conn());
  std::string error;
  ASSERT_NO_FATAL_FAILURE(FillWithTheFourthUnreadable(run, db, error));
  EXPECT_NE(error.find("Eventlog"), std::string::npos) << error;
  std::map<std::string, size_t> expected = wholeDays;
  expected.erase("2026/03/04");
  EXPECT_EQ(rowsOfDays(run.rows), expected) << "the 4th is left out, the 3rd and the 5th are searched whole";
}

TEST(ReportFromEventlog, ASwipeCheckWhoseEventsCannotAllBeReadWritesNothing) {
  ScratchDatabase db("_swipe");
  TempDir dir;
  OpenTestProfile(dir.Path());
  TableLookup lookup;
  SwipeCheckSettings settings;
  settings.YearStr = 2026;
  settings.MonthStr = 3;
  settings.DayStr = 7;
  const std::vector<wxString> names(500);
  const wxString output = SwipeCheckOutputPath(wxString::FromUTF8(dir.Path() + "/"), settings);
  wxString error;
  // The user file is there (kept beside the database); no "Eventlog" at all: not a day
  // without swipes.
  WriteFileBytes(dir.File("Default.usr"), std::string());
  EXPECT_FALSE(RunSwipeCheck(settings, 1, db.Conn(), lookup, names, names, wxString::FromUTF8(dir.File("Default.usr")),
                             output, error));
  EXPECT_TRUE(error.StartsWith("The events of 2026-03-07 could not all be read from the database:")) << error;
  EXPECT_TRUE(error.EndsWith("The check was not written.")) << error;
  EXPECT_FALSE(wxFileExists(output));
}

}  // namespace
}  // namespace vigil::test
