#pragma once
// The month the report benchmarks read: March 2026, 100,000 events a day of 50,000
// users (mostly passages, one in a hundred an anti-passback violation) and an
// attendance record a day for every user, as day files in a temporary folder that the
// profile names (removed when the program ends), and the same events as rows of
// "Eventlog" for the SQL mode.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/event_record.h"
#include "eventlog/report/report_fill.h"

#include <string>
#include <vector>

namespace vigil::bench {

constexpr int kMonthUsers = 50000;
constexpr int kMonthEventsPerDay = 100000;

// Event `n` of day `day` (1 to 31) of the month.
EventRecord MonthEvent(int day, int n);

struct MonthFolder {
  // The first `days` days of the month.
  explicit MonthFolder(int days);
  ~MonthFolder();
  MonthFolder(const MonthFolder&) = delete;
  MonthFolder& operator=(const MonthFolder&) = delete;

  int days;
  std::string folder;
  std::vector<std::string> eventFiles, attendanceFiles;
};

// Creates "Eventlog" as the server does (dropping one there was) and stores the events
// of the first `days` days of the month in it, in file order, so that REC_INDEX counts
// them from 1 in that order. False with the driver's text in conn.m_strLastError.
bool LoadMonthEventlog(ZOdbcConnection& conn, int days);

// Records or users a report window works per turn of its event loop.
constexpr size_t kFillBatch = 2000;

// What a report over the month reads: the month's folders, `lookup`, and the events from
// the day files (`dbMode` 0) or from "Eventlog" on `conn` (1).
ReportSources MonthSources(const MonthFolder& month, EventLookup& lookup, int dbMode, ZOdbcConnection& conn);
// The report of `viewType` over the month's days for the users of `state`'s options.
ReportJob MonthJob(const MonthFolder& month, int viewType, EventDocumentState& state,
                   const AttendanceTables& tables);
// Works `fill` to its end a batch at a time, as a report window does; the longest batch
// in milliseconds.
double StepToEnd(ReportFill& fill);

}  // namespace vigil::bench
