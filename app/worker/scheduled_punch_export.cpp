/*
 * Runs one scheduled export by passing events one at a time from the reader, through a shared
 * record buffer, to the exporter, while a recorder gathers counts and error text. A full run first
 * writes the previous day to its own file and resets the resume state, then goes on to today; an
 * incremental run skips the first step and starts at the saved state. Today's loop moves that
 * state forward, so the caller must hand the same state to the day's next run.
 */
#include "app/worker/scheduled_punch_export.h"

#include "attendance/export/punch_sorting.h"
#include "attendance/export/punch_user_blocks.h"
#include "datastore/records/record_event.h"
#include "eventlog/reader/event_reader.h"

#include <wx/datetime.h>

namespace vigil {

namespace {

// One recorder serves both days of a full run, so its counts are sums over the two files.
class RunRecorder {
 public:
  explicit RunRecorder(const CTimeClockExporter& exporter) : m_exporter(exporter) {}

  // Counts a line; true when the record qualified for the export file.
  bool Line(PunchLineResult line) {
    if (line == PunchLineResult::Filtered) return false;
    if (line == PunchLineResult::Written) {
      ++m_result.written;
    } else {
      ++m_result.failed;
      // The exporter's error text is fetched at once, while it still belongs to this line.
      Failure(false);
    }
    return true;
  }
  // Takes a step's success flag directly; only the first failure's text is kept, so a failed file
  // preparation is not buried under the lines that fail after it.
  void Failure(bool ok) {
    if (!ok && m_result.error.empty()) m_result.error = m_exporter.LastError();
  }
  // The events of the reader's day could not all be read: said whatever failed before,
  // since the day's export lacks punches.
  void ReadFailure(const CEventReader& reader, const ZOdbcConnection& conn) {
    if (!m_result.error.empty()) m_result.error += "\n";
    m_result.error += reader.FailureText(conn);
  }
  const PunchRunResult& Result() const { return m_result; }

 private:
  const CTimeClockExporter& m_exporter;
  PunchRunResult m_result;
};

PunchDay DayBefore(const PunchDay& day) {
  wxDateTime date;
  // Noon keeps the date away from clock changes around midnight. Months count from 0 in
  // wxDateTime, hence the + 1 below; 1 March 2023 gives 28 February 2023.
  MakeValidDateTime(date, day.year, day.month, day.day, 12, 0, 0);
  date -= wxDateSpan::Day();
  return {date.GetYear(), date.GetMonth() + 1, date.GetDay()};
}

// Exports `day` into a fresh export file: every punch, or the punches picked per user
// when the settings sort.
void ExportWholeDay(const PunchDay& day, CEventReader& reader, const EventRecord& buffer,
                    CTimeClockExporter& exporter, const AttendanceSettings& settings, ZOdbcConnection& conn,
                    RunRecorder& recorder) {
  reader.SetDateRange(day.year, day.month, day.day, day.year, day.month, day.day);
  if (!exporter.PrepareOutputFile(day.year, day.month, day.day, false, false)) {
    recorder.Failure(false);
    // Without a file the day is still read, so that the message can tell how many qualifying lines
    // were lost.
    while (reader.ReadNext(conn) == 1)
      if (exporter.FormatLine(buffer)) recorder.Line(PunchLineResult::Failed);
    if (reader.Failed()) recorder.ReadFailure(reader, conn);
    return;
  }
  if (!ExportPunchDay(reader, conn, buffer, exporter, settings, [&](PunchLineResult line) { recorder.Line(line); }))
    recorder.ReadFailure(reader, conn);
  recorder.Failure(exporter.FinishOutputFile());
}

}  // namespace

PunchRunResult RunScheduledPunchExport(PunchRun run, const PunchDay& today, const AttendanceSettings& settings,
                                       PunchLookup& lookup, const PunchEventSource& source,
                                       PunchRepeatState& state, wchar_t& classLetter) {
  if (run == PunchRun::None) return {};
  EventRecord buffer{};
  CEventReader reader(source.dbMode, buffer);
  PunchUserBlocks users(lookup);
  CTimeClockExporter exporter(settings, users);
  exporter.SetClassLetter(classLetter);
  RunRecorder recorder(exporter);
  ZOdbcConnection unused;
  // The reader's calls need a connection reference even when the source has none; an unopened one
  // fills the place.
  ZOdbcConnection& conn = source.conn ? *source.conn : unused;

  if (run == PunchRun::Full) {
    ExportWholeDay(DayBefore(today), reader, buffer, exporter, settings, conn, recorder);
    // If no record of today qualifies, the next incremental run then reads from 00:00:00.
    state.lastSecond = 0;
    state.cursor = 0;
  }

  reader.SetDateRange(today.year, today.month, today.day, today.year, today.month, today.day);
  if (run == PunchRun::Incremental) {
    // Splits the second of the day: 45296 becomes 12:34:56. The time is exact only to the second,
    // so the cursor is restored with it.
    reader.SetTimeOfDay(state.lastSecond / 3600, state.lastSecond / 60 % 60, state.lastSecond % 60, 23, 59, 59);
    reader.SetCursor(state.cursor);
  }
  const bool prepared = exporter.PrepareOutputFile(today.year, today.month, today.day, true, false);
  recorder.Failure(prepared);
  bool anyQualified = false;
  while (reader.ReadNext(conn) == 1) {
    const PunchLineResult line =
        prepared ? exporter.WriteRecordLine(buffer)
                 : (exporter.FormatLine(buffer) ? PunchLineResult::Failed : PunchLineResult::Filtered);
    // The |= does not short-circuit, so every record is counted. Filtered records before the first
    // qualifying one leave the state alone.
    anyQualified |= recorder.Line(line);
    // The next incremental run starts after the last record read, punch or not.
    if (anyQualified) {
      state.lastSecond = buffer.second + 60 * buffer.minute + 3600 * buffer.hour;
      state.cursor = reader.GetCursor();
    }
  }
  // The next incremental run goes on after the last punch read.
  if (reader.Failed()) recorder.ReadFailure(reader, conn);
  if (prepared) recorder.Failure(exporter.FinishOutputFile());
  classLetter = exporter.ClassLetter();
  return recorder.Result();
}

wxString ScheduledPunchExportMessage(const PunchRunResult& result) {
  // An error alone is enough for a message: a read failure after 12 good lines reports 12 written
  // and 0 not written, then the error.
  if (result.failed == 0 && result.error.empty()) return wxString();
  return wxString::Format("The scheduled punch export wrote %zu lines; %zu could not be written.\n",
                          result.written, result.failed) +
         result.error;
}

}  // namespace vigil
