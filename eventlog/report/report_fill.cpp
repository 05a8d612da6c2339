/*
 * Fills a row table for one report, a bounded share of work at a time. The constructor clears the
 * shared state, bounds the user range and opens the event reader where the view needs one; Step
 * then runs the routine of the view type until it reports the end. Most routines keep their place
 * in m_phase, m_dateIndex and m_user: a first phase gathers records, later steps walk the users
 * and append rows. Failed reads are mostly collected on the way and told through reportError at
 * the end, so the rest of the report is still shown.
 */
#include "eventlog/report/report_fill.h"

#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/records/record_user.h"
#include "eventlog/report/daily_row.h"
#include "eventlog/report/duty_day_file.h"
#include "eventlog/report/insurance_rows.h"
#include "eventlog/report/month_salary.h"
#include "eventlog/report/month_summary.h"
#include "eventlog/report/monthly_salary_file.h"
#include "eventlog/report/search_row.h"
#include "eventlog/report/supervision_rows.h"
#include "platform/profile.h"

#include <wx/filename.h>

#include <algorithm>
#include <iterator>

namespace vigil {

namespace {

// Both ends are included, and a start after the end gives an empty list.
std::vector<ReportDate> DatesOf(const ReportRange& range, bool backward) {
  std::vector<ReportDate> dates;
  for (ReportDate d = range.start; !(range.end < d); d = NextDay(d)) dates.push_back(d);
  if (backward) std::reverse(dates.begin(), dates.end());
  return dates;
}

// The months from the start's to the end's, inclusive.
std::vector<ReportDate> MonthsOf(const ReportRange& range) {
  std::vector<ReportDate> months;
  // Only year and month are compared, so the day of the end does not matter: 20 November 2023 to 3
  // February 2024 gives four months.
  ReportDate m{range.start.year, range.start.month, 1};
  while (m.year < range.end.year || (m.year == range.end.year && m.month <= range.end.month)) {
    months.push_back(m);
    m = m.month == 12 ? ReportDate{m.year + 1, 1, 1} : ReportDate{m.year, m.month + 1, 1};
  }
  return months;
}

}  // namespace

int ReportUserLimit(int maxUsers) {
  // A capacity of zero or less sets no bound of its own, which leaves the smaller of the two array
  // sizes.
  const int arrays = std::min<int>(kUserFileRecords, int(kUserMarkSlots));
  return maxUsers > 0 ? std::min(maxUsers, arrays) : arrays;
}

ReportFill::ReportFill(const ReportSources& sources, ReportJob job, EventRowTable& rows,
                       CEventDecoder* decoder, EventRecord& buffer)
    : m_src(sources), m_job(std::move(job)), m_rows(rows), m_decoder(decoder), m_record(buffer) {
  m_rows.Clear();
  // StepEvents uses m_nRowCount as the position of the next row, so it has to start at zero
  // together with the emptied table.
  if (m_decoder) {
    m_decoder->m_nRowCount = m_decoder->m_nRunningCount = 0;
    m_decoder->m_nRowOffset = 0;
  }
  // The state is used for every view type, so the job must always carry one.
  EventDocumentState& state = *m_job.state;
  // Every last entry of the interval rule is forgotten, so a refill starts afresh.
  std::fill(state.lastEntry.begin(), state.lastEntry.end(), kNoLastEntry);
  const ReportOptions& o = state.options;
  m_firstUser = std::max(o.CardStart, 0);
  // The limit is a count, hence the - 1 for the last address. A last user below the first stands
  // for an empty range, and the walks over users then make no rows.
  m_lastUser = std::min(o.CardEnd, ReportUserLimit(m_src.maxUsers) - 1);
  // The monthly report is about one user, the first of the range.
  if (m_job.viewType == kViewMonthly) m_lastUser = std::min(m_lastUser, m_firstUser);
  m_user = m_firstUser;
  const bool eventView = m_job.viewType == kViewOneDay || m_job.viewType == kViewSeveralDays;
  if (!eventView) {
    // These views walk a known range of users, so the batch is given its bounds.
    m_userBatch.emplace(m_src.lookup, m_firstUser, m_lastUser);
  } else if (o.TimeSort || (o.CardOnly && o.CardSort) || o.Department || o.Department2) {
    // Rows sorted by their texts are made as they are read, and the department filters
    // read each event's user; other event rows are made as they are shown, each reading
    // its user alone.
    m_userBatch.emplace(m_src.lookup);
  }
  // Entry i belongs to user m_firstUser + i, the same offset that the attendance records use.
  if (m_job.viewType == kViewStatistics && m_lastUser >= m_firstUser)
    m_stats.assign(size_t(m_lastUser - m_firstUser + 1), UserStatistics{});
  // Only a search with SearchDir 0 runs from the newest date to the oldest; the other views go
  // forward.
  m_dates = DatesOf(m_job.range, m_job.viewType == kViewSearch && m_job.range.SearchDir == 0);
  m_date = m_job.range.start;
  if (m_job.viewType == kViewSearch && !m_dates.empty()) {
    m_date = m_dates.front();
    m_reader = std::make_unique<CEventReader>(m_src.dbMode, m_record, m_date.year, m_date.month, m_date.day, 0, 0,
                                              m_date.year, m_date.month, m_date.day, 23, 59);
    // One candidate list is added for each date as its reading begins, so a list's index equals
    // m_dateIndex.
    m_dayEvents.emplace_back();
  } else if (m_job.viewType == kViewOneDay) {
    // The one-day view takes the document's day, not the range.
    const ReportDate& d = m_job.day;
    m_reader = std::make_unique<CEventReader>(m_src.dbMode, m_record, d.year, d.month, d.day, 0, 0,
                                              d.year, d.month, d.day, 23, 59);
  } else if (m_job.viewType == kViewSeveralDays) {
    m_reader = std::make_unique<CEventReader>(m_src.dbMode, m_record, m_date.year, m_date.month,
                                              m_date.day, 0, 0, m_date.year, m_date.month,
                                              m_date.day, 23, 59);
  }
}

ReportFill::~ReportFill() = default;

EventIndexGaps ReportFill::PassedOver() const { return m_reader ? m_reader->PassedOver() : EventIndexGaps(); }

// Once a routine returns false, m_done keeps later calls from doing anything, so the users that
// could not be read are reported once. An unknown view type ends on the first call.
bool ReportFill::Step(size_t units) {
  if (m_done) return false;
  bool more = false;
  switch (m_job.viewType) {
    case kViewOneDay:
    case kViewSeveralDays: more = StepEvents(units); break;
    case kViewDaily: more = StepDaily(units); break;
    case kViewMonthly: more = StepMonthly(); break;
    case kViewStatistics: more = StepStatistics(units); break;
    case kViewSearch: more = StepSearch(units); break;
    case kViewSupervision: more = StepSupervision(units); break;
    case kViewInsurance: more = StepInsurance(units); break;
    default: break;
  }
  m_done = !more;
  if (m_done) ReportUnreadUsers();
  return more;
}

void ReportFill::Run() {
  while (Step(4096)) {
  }
}

void ReportFill::AddRow(const ReportRow& report) {
  EventRow row;
  // Empty columns are left unset, and a negative image becomes image 0.
  for (size_t c = 0; c < report.columns.size(); ++c)
    if (!report.columns[c].empty()) row.SetText(int(c), report.columns[c]);
  row.image = std::max(report.image, 0);
  m_rows.InsertRow(m_rows.Count(), std::move(row));
}

wxString ReportFill::DayFile(const ReportDate& date, const char* extension) const {
  // Gives for example "20240507.dut" after the folder. No separator is added, so the folder text
  // must end with its own.
  return m_src.serverFolder + wxString::Format("%04d%02d%02d.%s", date.year, date.month, date.day, extension);
}

uint16_t ReportFill::SearchMark(int user) const {
  const std::vector<uint16_t>& marks = m_job.state->searchMarks;
  // A user outside the array counts as having no mark.
  return user >= 0 && size_t(user) < marks.size() ? marks[size_t(user)] : 0;
}

bool ReportFill::SearchMarkMissing(int user) const {
  return m_job.state->options.SimilarCheck && SearchMark(user) == 0;
}

// --- one day and several days -----------------------------------------------------

bool ReportFill::StepEvents(size_t units) {
  // Without a decoder, a reader or a connection the report ends at once with no rows.
  if (!m_decoder || !m_reader || !m_src.conn) return false;
  const bool severalDays = m_job.viewType == kViewSeveralDays;
  for (size_t n = 0; n < units; ++n) {
    // In file mode a day file that opens has its date row, though it holds no record.
    if (severalDays && !m_dateShown && m_src.dbMode == 0 &&
        wxFileName::IsFileReadable(m_reader->EventFolder() +
                                   wxString::Format("%04d%02d%02d.msg", m_date.year, m_date.month, m_date.day)))
      AddDateRow();
    if (m_reader->ReadNext(*m_src.conn) == 1) {
      // A day not announced above gets its date row only when its first record arrives, so in
      // database mode a day without events leaves no trace.
      if (severalDays && !m_dateShown) AddDateRow();
      // The reader writes each record into the buffer the decoder works from, so a record must be
      // decoded before the next ReadNext replaces it.
      const uint64_t recIndex = GetRecordIndex(m_record);
      m_decoder->DecodeEvent(m_decoder->m_nRowCount, recIndex, false, m_reader->PlaceOfRecord());
      continue;
    }
    // The cursor is taken before the reader can be moved to another day.
    m_cursor = m_reader->GetCursor();
    if (!severalDays) {
      if (m_reader->Failed()) ReportReadFailure(*m_reader);
      return false;
    }
    // A day that cannot be read ends that day only.
    if (m_reader->Failed()) NoteFailedDay(*m_reader);
    // Moving on a day uses up one unit as well, so a long stretch of empty days still stays within
    // the step. At the end m_date is the day after the range.
    m_date = NextDay(m_date);
    if (m_job.range.end < m_date) {
      ReportFailedDays();
      return false;
    }
    // The same reader goes on with the next day, and clearing m_dateShown lets that day have its
    // own date row.
    m_reader->SetDateRange(m_date.year, m_date.month, m_date.day, m_date.year, m_date.month, m_date.day);
    m_dateShown = false;
  }
  m_cursor = m_reader->GetCursor();
  return true;
}

void ReportFill::AddDateRow() {
  // A date row above the events of each day; it takes no row number.
  EventRow dateRow;
  dateRow.text[0] = wxString::Format("%04d", m_date.year);
  dateRow.text[1] = wxString::Format("  %02d/%02d", m_date.month, m_date.day);
  m_rows.InsertRow(size_t(m_decoder->m_nRowCount), std::move(dateRow));
  // The count must rise so that the next event goes below this row; the offset rises by one for
  // each date row.
  ++m_decoder->m_nRowCount;
  ++m_decoder->m_nRowOffset;
  m_dateShown = true;
}

void ReportFill::NoteFailedDay(const CEventReader& reader) {
  // The text is fetched now, because the reader is about to go on to another day. Later failures
  // add only their dates.
  if (m_failedDays.empty()) m_firstFailure = reader.FailureText(*m_src.conn);
  m_failedDays.push_back(m_date);
}

void ReportFill::ReportFailedDays() {
  if (m_failedDays.empty() || !m_src.reportError) return;
  wxString days;
  // The days are joined as "2024-05-07, 2024-05-09"; the comma is left out while the text is still
  // empty.
  for (const ReportDate& d : m_failedDays)
    days += wxString::Format("%s%04d-%02d-%02d", days.empty() ? "" : ", ", d.year, d.month, d.day);
  m_src.reportError("The report is incomplete: the events of " + days +
                    " could not all be read from the database; the other days are shown whole.\n\n" +
                    m_firstFailure + "\n\nOpen the report again once the database can be read.");
}

UserRecord ReportFill::ReadRowUser(int user) {
  UserRecord rec{};
  if (!m_src.lookup->ReadUserRecord(user, rec)) {
    // The record is blanked again so that nothing a failed read left in it can reach the row.
    rec = UserRecord{};
    m_unreadUsers.push_back(user);
  }
  return rec;
}

void ReportFill::ReportUnreadUsers() {
  if (m_unreadUsers.empty() || !m_src.reportError) return;
  // At most ten addresses are named: with 25 unread users the list shows ten and then ", ...".
  constexpr size_t kNamed = 10;
  wxString users;
  for (size_t i = 0; i < m_unreadUsers.size() && i < kNamed; ++i)
    users += wxString::Format("%s%05d", users.empty() ? "" : ", ", m_unreadUsers[i]);
  if (m_unreadUsers.size() > kNamed) users += ", ...";
  m_src.reportError("The report is incomplete: the records of these users could not be read, and their rows "
                    "show no user: " + users + ".");
}

// --- attendance files ---------------------------------------------------------------

bool ReportFill::ReadAttendance(const wxString& path, std::vector<DutyDayRecord>& records) {
  // On success records[0] belongs to m_firstUser, and there is one entry for each user of the
  // range. An empty range succeeds with no entries, so callers must check before taking the first.
  records.clear();
  const int64_t length = FileLength(path);
  if (length < 0) return false;
  // The old layout is told by its exact length. It has to be converted before the file is opened
  // below, since the offsets there count in DutyDayRecord sizes.
  if (uint64_t(length) == kOldDutyDayFileBytes) {
    wxString error;
    if (!ConvertDutyDayFile(path, DutyDayRecordCount(m_src.maxUsers), error)) {
      if (m_src.reportError) m_src.reportError(error);
      return false;
    }
  }
  if (m_lastUser < m_firstUser) return true;
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) return false;
  const int64_t size = file.Length();
  const int64_t inFile = size / int64_t(sizeof(DutyDayRecord));
  // With 500 records in the file and users 400 to 599, last is 499: 100 records are read and the
  // other 100 entries stay zero.
  const int64_t last = std::min<int64_t>(m_lastUser, inFile - 1);
  // Users beyond the file's end have no record yet: all zero, as for a missing file.
  records.assign(size_t(m_lastUser - m_firstUser + 1), DutyDayRecord{});
  // The whole range lies beyond the file's end, which is no failure: the zero records stand.
  if (last < m_firstUser) return true;
  const size_t count = size_t(last - m_firstUser + 1);
  return file.ReadAt(uint64_t(m_firstUser) * sizeof(DutyDayRecord), records.data(),
                     count * sizeof(DutyDayRecord));
}

bool ReportFill::StepDaily(size_t units) {
  // The first step only prepares the data. The attendance file must be computed before it is read,
  // and a failure of either ends the report without rows.
  if (m_phase == 0) {
    m_phase = 1;
    if (m_src.processDutyDayFile && !m_src.processDutyDayFile(m_job.path)) return false;
    if (!ReadAttendance(m_job.path, m_dayRecords)) return false;
    return true;
  }
  const ReportOptions& o = m_job.state->options;
  for (size_t n = 0; n < units && m_user <= m_lastUser; ++n, ++m_user) {
    const UserRecord user = ReadRowUser(m_user);
    const DutyDayRecord& rec = m_dayRecords[size_t(m_user - m_firstUser)];
    // The formatter may give no row for a user, who is then left out of the list.
    if (auto row = FormatDailyRow(m_user, user, SearchMark(m_user), rec, o, m_job.tables->leave,
                                  m_src.serverDutyType))
      AddRow(*row);
  }
  return m_user <= m_lastUser;
}

// Does the whole report in one call: the days, their summary, the pay worked out from the totals,
// and the month's salary record. The order matters, as each part uses what the one before has
// added up.
bool ReportFill::StepMonthly() {
  if (m_lastUser < m_firstUser) return false;
  const int user = m_firstUser;
  SalaryRecord salary{};
  if (!m_src.readSalary || !m_src.readSalary(user, salary)) FillDefaultSalaryRecord(salary);
  const ReportRange& range = m_job.range;
  for (const ReportDate& date : m_dates) {
    DutyDayRecord rec{};
    std::vector<DutyDayRecord> one;
    // A day whose file is missing or unreadable keeps the zero record and so counts as an empty
    // day.
    if (ReadAttendance(DayFile(date, "dut"), one) && !one.empty()) rec = one.front();
    // A day is empty with no clock-in, no clock-out and neither leave type.
    const bool empty = rec.clockIn == 0 && rec.clockOut == 0 && rec.leaveType1 == 0 && rec.leaveType2 == 0;
    // A day skipped here never reaches FormatMonthlyRow, which is handed m_totals, so it adds
    // nothing to the totals either.
    if (range.MonRepNull && empty) continue;
    const ReportRow row = FormatMonthlyRow(date.month, date.day, date.year, rec, salary, *m_job.tables,
                                           m_src.serverDutyType, m_totals);
    // Without the day rows the totals still count every day.
    if (range.MonRepShowDaily) AddRow(row);
  }
  for (const ReportRow& row : MonthSummaryRows(m_totals, m_job.tables->leave)) AddRow(row);
  const MonthSalary pay =
      ComputeMonthSalary(m_totals, salary, m_job.tables->leave, m_job.tables->insuranceRates);
  wxString error;
  // The record is written whether or not the salary rows are shown, because the insurance report
  // reads its months from these files. A failed write is reported but does not stop the rows
  // below.
  if (!WriteMonthlySalaryRecord(MonthlySalaryPath(m_src.dataFolder, range.start.year, range.start.month),
                                user, ToMonthlySalaryRecord(pay), error) &&
      m_src.reportError)
    m_src.reportError(error);
  if (range.MonRepShowSalary)
    for (const ReportRow& row : MonthSalaryRows(pay, salary, range.MonRepShowInsurance != 0)) AddRow(row);
  return false;
}

bool ReportFill::StepStatistics(size_t units) {
  if (m_phase == 0) {
    // A day per step: a day file holds every user's record.
    if (m_dateIndex < m_dates.size()) {
      // Both arrays start at m_firstUser, so the same index means the same user. A day file that
      // cannot be read adds nothing.
      if (ReadAttendance(DayFile(m_dates[m_dateIndex], "dut"), m_dayRecords))
        for (size_t i = 0; i < m_dayRecords.size(); ++i) AddDayToStatistics(m_dayRecords[i], m_stats[i]);
      ++m_dateIndex;
      return true;
    }
    m_phase = 1;
  }
  const ReportOptions& o = m_job.state->options;
  // Reached only after every day has been added, since a user's row needs his complete totals. The
  // two tests come before ReadRowUser to spare reading users who get no row.
  for (size_t n = 0; n < units && m_user <= m_lastUser; ++n, ++m_user) {
    if (SearchMarkMissing(m_user)) continue;
    const UserStatistics& stats = m_stats[size_t(m_user - m_firstUser)];
    if (!HasReportedTotal(stats, m_job.range.dwSumRep)) continue;
    const UserRecord user = ReadRowUser(m_user);
    if (auto row = FormatStatisticsRow(m_user, user, stats, o, m_job.tables->leave, m_job.state->depNames))
      AddRow(*row);
  }
  return m_user <= m_lastUser;
}

void ReportFill::ReportReadFailure(const CEventReader& reader) {
  if (!m_src.reportError) return;
  m_src.reportError("The report is incomplete: it shows the events read before the failure only.\n\n" +
                    reader.FailureText(*m_src.conn) + "\n\nOpen the report again once the database can be read.");
}

// Uses a reader of its own but the shared m_record, so each event is copied out before the next
// read. The limit is tested first, so no event beyond it is read.
std::vector<EventRecord> ReportFill::ReadDayEvents(const ReportDate& date, size_t limit) {
  std::vector<EventRecord> events;
  if (!m_src.conn) return events;
  CEventReader reader(m_src.dbMode, m_record, date.year, date.month, date.day, 0, 0, date.year,
                      date.month, date.day, 23, 59);
  while (events.size() < limit && reader.ReadNext(*m_src.conn) == 1) events.push_back(m_record);
  if (reader.Failed()) ReportReadFailure(reader);
  return events;
}

bool ReportFill::ReadSearchCandidates(size_t units) {
  if (!m_src.conn || !m_reader) return false;
  // Only the records that can give a row are kept, indexed by the user they can give a
  // row for.
  std::vector<EventRecord>& candidates = m_dayEvents.back();
  for (size_t n = 0; n < units; ++n) {
    if (m_reader->ReadNext(*m_src.conn) != 1) {
      // A day that cannot be read ends that day only: the rows of the records read so
      // far are still made, and the search goes on with the next date.
      if (m_reader->Failed()) NoteFailedDay(*m_reader);
      // After the last date m_date is left as it is, and false lets StepSearch go on to the users.
      if (++m_dateIndex == m_dates.size()) {
        ReportFailedDays();
        return false;
      }
      m_date = m_dates[m_dateIndex];
      m_reader->SetDateRange(m_date.year, m_date.month, m_date.day, m_date.year, m_date.month, m_date.day);
      // Adding a list may move the others in memory and leave the candidates reference dangling,
      // so the function returns right after it.
      m_dayEvents.emplace_back();
      return true;
    }
    if (!IsSearchCandidate(m_record, m_job.range)) continue;
    // Taken before the record is appended, so the size is the index it will get: the first
    // candidate of the third date is (2, 0).
    const CandidateRef ref{uint32_t(m_dateIndex), uint32_t(candidates.size())};
    // Records of type 1 are filed under their user's address; the others are kept once and tried
    // for every user.
    if (m_record.LOG_TYPE == 1)
      m_userCandidates[RecordUserAddress(m_record)].push_back(ref);
    else
      m_sharedCandidates.push_back(ref);
    candidates.push_back(m_record);
  }
  return true;
}

bool ReportFill::StepSearch(size_t units) {
  if (m_phase == 0) {
    // Each day is read once, a bounded share of its events a step.
    if (m_dateIndex < m_dates.size() && ReadSearchCandidates(units)) return true;
    m_phase = 1;
  }
  // Gives the reference below an empty list to bind to when the user has no records of his own.
  static const std::vector<CandidateRef> kNone;
  for (size_t n = 0; n < units && m_user <= m_lastUser; ++n, ++m_user) {
    const auto own = m_userCandidates.find(m_user);
    const std::vector<CandidateRef>& mine = own == m_userCandidates.end() ? kNone : own->second;
    // Both lists are in date and file order; merged, the user's rows keep that order.
    std::vector<CandidateRef> refs;
    refs.reserve(mine.size() + m_sharedCandidates.size());
    // Pairs compare by date index, then by place: (0,2), (1,0) merged with (0,5) give (0,2),
    // (0,5), (1,0). The date index follows the search direction, so a backward search lists later
    // dates first.
    std::merge(mine.begin(), mine.end(), m_sharedCandidates.begin(), m_sharedCandidates.end(),
               std::back_inserter(refs));
    // Only the user's own records show his name: he is read when he has one.
    const UserRecord user = mine.empty() ? UserRecord{} : ReadRowUser(m_user);
    for (const CandidateRef& ref : refs) {
      const EventRecord& r = m_dayEvents[ref.first][ref.second];
      if (auto row = FormatSearchRow(r, m_user, user, m_dates[ref.first], m_job.range, *m_src.lookup)) AddRow(*row);
    }
  }
  return m_user <= m_lastUser;
}

bool ReportFill::StepSupervision(size_t units) {
  if (m_phase == 0) {
    m_phase = 1;
    // The day is read in one go whatever the units, bounded by kSupervisionRecords.
    m_events = ReadDayEvents(m_job.day, kSupervisionRecords);
    if (m_lastUser >= m_firstUser) m_userEntries.assign(size_t(m_lastUser - m_firstUser + 1), {});
    for (size_t i = 0; i < m_events.size(); ++i) {
      const int user = RecordUserAddress(m_events[i]);
      // The range test also protects the index below, as m_userEntries holds lists only for users
      // of the range. The lists keep positions in m_events, in reading order, instead of copies.
      if (user >= m_firstUser && user <= m_lastUser && IsSupervisionPassage(m_events[i], m_job.range))
        m_userEntries[size_t(user - m_firstUser)].push_back(int(i));
    }
    return true;
  }
  for (size_t n = 0; n < units && m_user <= m_lastUser; ++n, ++m_user) {
    const std::vector<int>& indexes = m_userEntries[size_t(m_user - m_firstUser)];
    // A user without a passage gets no rows, and his record is not read.
    if (indexes.empty()) continue;
    std::vector<SupervisionEntry> entries;
    for (int i : indexes) entries.push_back(MakeSupervisionEntry(m_events[size_t(i)], m_job.range));
    const UserRecord user = ReadRowUser(m_user);
    for (const ReportRow& row :
         FormatSupervisionRows(m_user, user, entries, m_job.state->depNames, m_src.cardAsOneNumber))
      AddRow(row);
  }
  return m_user <= m_lastUser;
}

bool ReportFill::StepInsurance(size_t units) {
  // Worked out anew at each step; only m_user carries over from one step to the next.
  const std::vector<ReportDate> months = MonthsOf(m_job.range);
  const ReportOptions& o = m_job.state->options;
  for (size_t n = 0; n < units && m_user <= m_lastUser; ++n, ++m_user) {
    const UserRecord user = ReadRowUser(m_user);
    const auto userRow = FormatInsuranceUserRow(m_user, user, SearchMark(m_user), o, m_job.state->depNames);
    // A user the filters leave out gets neither month rows nor a total.
    if (!userRow) continue;
    AddRow(*userRow);
    // Starts from zero for each user, so the total row covers only the months listed above it.
    MonthlySalaryRecord totals{};
    for (const ReportDate& month : months) {
      wxString error;
      const auto rec =
          ReadMonthlySalaryRecord(MonthlySalaryPath(m_src.dataFolder, month.year, month.month), m_user, error);
      // Only the first failure text is kept, and the walk goes on. A month without a record and
      // without an error is passed over silently.
      if (!error.empty() && m_salaryFailure.empty()) m_salaryFailure = error;
      if (!rec) continue;
      AddToInsuranceTotals(*rec, totals);
      AddRow(FormatInsuranceMonthRow(month.year, month.month, *rec));
    }
    AddRow(FormatInsuranceTotalRow(totals));
  }
  if (m_user <= m_lastUser) return true;
  // A month whose salary file could not be opened or created is told once.
  if (!m_salaryFailure.empty() && m_src.reportError)
    m_src.reportError("The insurance report leaves out the months whose salary file could not be read:\n\n" +
                      m_salaryFailure);
  return false;
}

ReportSources StoreReportSources(CClientRecordStore& store, EventLookup* lookup, const Profile& profile,
                                 int serverDutyType) {
  ReportSources sources;
  sources.lookup = lookup;
  // The lambda holds this pointer and conn points into the store, so the store must outlive the
  // sources and every fill made from them.
  CClientRecordStore* kept = &store;
  sources.readSalary = [kept](int user, SalaryRecord& rec) { return kept->ReadSalaryRecord(unsigned(user), rec); };
  sources.dbMode = store.m_bDbMode;
  sources.conn = &store.m_odbc;
  sources.serverFolder = profile.GetProfileString("Files", "Server");
  sources.dataFolder = profile.GetProfileString("Files", "Path");
  sources.maxUsers = store.m_nMaxUsers;
  sources.serverDutyType = serverDutyType;
  return sources;
}

}  // namespace vigil
