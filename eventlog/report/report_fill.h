#pragma once
// The report engine: fills the rows of an event-log or report list for its view type,
// from the day event files or "Eventlog" (one day, several days, search, supervision)
// or from the day attendance files (daily, monthly, statistics) and the monthly salary
// files (insurance). It works a bounded amount per Step, so a long report fills while
// its window keeps answering. Events are decoded as a report: no live actions.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/record_payroll.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/report/attendance_tables.h"
#include "eventlog/report/monthly_row.h"
#include "eventlog/report/report_range.h"
#include "eventlog/report/report_row.h"
#include "eventlog/report/statistics_row.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vigil {

// View types of the event document.
enum ReportViewType {
  kViewOneDay = 0,
  kViewDaily = 1,
  kViewMonthly = 2,
  kViewStatistics = 3,
  kViewSeveralDays = 4,
  kViewSearch = 5,
  kViewSupervision = 6,
  kViewInsurance = 7,
};

// What the engine reads besides the document.
struct ReportSources {
  EventLookup* lookup = nullptr;
  // The user's salary record; false gives the defaults.
  std::function<bool(int user, SalaryRecord& rec)> readSalary;
  int dbMode = 0;
  ZOdbcConnection* conn = nullptr;
  wxString serverFolder;  // "Files"/"Server": day event and attendance files
  wxString dataFolder;    // "Files"/"Path": the monthly salary files
  int maxUsers = 0;       // the server's user capacity
  int serverDutyType = 0;
  bool cardAsOneNumber = false;
  // Computes the daily report's attendance file before it is listed; false ends the
  // fill without rows (the callee has reported why).
  std::function<bool(const wxString& path)> processDutyDayFile;
  // Failures the operator must hear of (a salary file that cannot be written, events
  // that could not all be read).
  std::function<void(const wxString& message)> reportError;
};

class CClientRecordStore;
class Profile;

// The sources a report reads through the program's record store and profile: users
// through `lookup`, salary records, events in the store's mode over its connection, the
// folders of "Files", the user capacity. The caller adds the rest.
ReportSources StoreReportSources(CClientRecordStore& store, EventLookup* lookup, const Profile& profile,
                                 int serverDutyType);

// What the engine reads of the document.
struct ReportJob {
  int viewType = kViewOneDay;
  wxString path;            // the document's file: day file (0, 6) or attendance file (1)
  ReportDate day;           // the document's day (0, 6)
  ReportRange range;
  EventDocumentState* state = nullptr;  // options, department names, search marks
  const AttendanceTables* tables = nullptr;
};

// The highest user address + 1 that a report reaches: the server's capacity bounded by
// the user file and the per-user arrays.
int ReportUserLimit(int maxUsers);

class ReportFill {
 public:
  // Clears `rows`, the decoder's counters, the interval marks, the totals and the
  // statistics. `decoder` decodes the event views (0, 4) from `buffer`, the record it
  // was made with, into `rows`; the engine reads every event into `buffer`.
  ReportFill(const ReportSources& sources, ReportJob job, EventRowTable& rows,
             CEventDecoder* decoder, EventRecord& buffer);
  ~ReportFill();

  // Works up to `units` records or users; false once the report is complete.
  bool Step(size_t units);
  // The whole report at once.
  void Run();

  // Where the live tail of a one-day view resumes, and the indexes below it the fill
  // passed over (SQL mode), which a row committed late may still take.
  uint64_t Cursor() const { return m_cursor; }
  EventIndexGaps PassedOver() const;
  // The day the event views and the search read now (several days: from the start to
  // past the end; search: each date in its order, the last one kept at the end).
  const ReportDate& DayRead() const { return m_date; }
  const MonthlyTotals& Totals() const { return m_totals; }
  // The statistics of user CardStart + i, for i below the range's user count.
  const std::vector<UserStatistics>& Statistics() const { return m_stats; }

 private:
  bool StepEvents(size_t units);      // 0 and 4
  bool StepDaily(size_t units);       // 1
  bool StepMonthly();                 // 2
  bool StepStatistics(size_t units);  // 3
  bool StepSearch(size_t units);      // 5
  bool StepSupervision(size_t units); // 6
  bool StepInsurance(size_t units);   // 7

  void AddRow(const ReportRow& row);
  // The attendance records of a day file for the users of the range; false when the
  // file is missing or cannot be read.
  bool ReadAttendance(const wxString& path, std::vector<DutyDayRecord>& records);
  wxString DayFile(const ReportDate& date, const char* extension) const;
  uint16_t SearchMark(int user) const;
  bool SearchMarkMissing(int user) const;
  // The first events of `date`, at most `limit`; a failed read is reported, and the
  // events read before it are returned.
  std::vector<EventRecord> ReadDayEvents(const ReportDate& date, size_t limit);
  // Search: reads up to `units` events of the current date, keeping the candidates;
  // moves to the next date at the end of one, also when the date could not be read
  // whole. False after the last date.
  bool ReadSearchCandidates(size_t units);
  // Tells the operator that `reader` could not read all the events of its day from the
  // database: the report ends incomplete.
  void ReportReadFailure(const CEventReader& reader);
  // Several days: the date row above the day's events.
  void AddDateRow();
  // Several days and search: a day whose events could not all be read is noted, and
  // the report goes on with the next day; at its end the operator hears which days
  // they were.
  void NoteFailedDay(const CEventReader& reader);
  void ReportFailedDays();
  // The record of user `user` for a row; one that cannot be read gives the blank record
  // and is noted, and at the fill's end the operator hears which users they were.
  UserRecord ReadRowUser(int user);
  void ReportUnreadUsers();

  ReportSources m_src;
  ReportJob m_job;
  // The users the fill reads, read together while it lasts.
  std::optional<UserBatch> m_userBatch;
  EventRowTable& m_rows;
  CEventDecoder* m_decoder;
  int m_firstUser = 0, m_lastUser = -1;  // the range, bounded
  bool m_done = false;
  uint64_t m_cursor = 0;

  // Event views, and the day the search reads.
  EventRecord& m_record;
  std::unique_ptr<CEventReader> m_reader;
  ReportDate m_date;
  bool m_dateShown = false;
  // Several days and search: the days not read whole, and why the first of them failed.
  std::vector<ReportDate> m_failedDays;
  wxString m_firstFailure;
  // The users whose records could not be read for their rows.
  std::vector<int> m_unreadUsers;

  // Per-user and per-day walks.
  int m_phase = 0;
  int m_user = 0;
  std::vector<DutyDayRecord> m_dayRecords;
  std::vector<ReportDate> m_dates;
  size_t m_dateIndex = 0;
  // Search: the candidates of each date, and where they are as (date, candidate): the
  // controller events by their user, the other records for every user.
  using CandidateRef = std::pair<uint32_t, uint32_t>;
  std::vector<std::vector<EventRecord>> m_dayEvents;
  std::unordered_map<int, std::vector<CandidateRef>> m_userCandidates;
  std::vector<CandidateRef> m_sharedCandidates;
  std::vector<std::vector<int>> m_userEntries;        // supervision: events per user
  std::vector<EventRecord> m_events;

  // Insurance: why the first salary file that could not be opened or created failed.
  wxString m_salaryFailure;

  MonthlyTotals m_totals;
  std::vector<UserStatistics> m_stats;
};

}  // namespace vigil
