/*
 * Turns stored or live punch events into lines of the export files while holding a semaphore that
 * keeps other exports out. The range conversion empties the first day's output, then prepares,
 * fills and finishes the output of one day after another, collecting counts and failures in a
 * result that PunchConversionMessage puts into words. The live export does the same steps for a
 * single record. Failures do not stop a conversion once it holds the semaphore.
 */
#include "attendance/export/punch_export_drivers.h"

#include "attendance/export/punch_sorting.h"
#include "attendance/export/punch_user_blocks.h"
#include "datastore/records/record_event.h"
#include "eventlog/reader/event_reader.h"
#include "platform/named_semaphore.h"

#include <wx/datetime.h>

#include <thread>

namespace vigil {

const char kPunchExportSemaphore[] = "TarvoSemaphoreVigilClientTrans";
const char kPunchExportBusyText[] = "Duty transfer is busy, try again later !";
const char kPunchExportMissingText[] = "VigilClient duty transfer is filed, try restart system !";

namespace {

using std::chrono::milliseconds;

// Counts written and failed lines; a line with another result changes nothing. Only the first
// error text is kept, so one cause that fails a thousand lines is reported once, with the count
// beside it.
void Note(PunchConversionResult& result, PunchLineResult line, const CTimeClockExporter& exporter) {
  if (line == PunchLineResult::Written) ++result.written;
  if (line != PunchLineResult::Failed) return;
  ++result.failed;
  if (result.error.empty()) result.error = exporter.LastError();
}

void NoteFailure(PunchConversionResult& result, bool ok, const CTimeClockExporter& exporter) {
  if (!ok && result.error.empty()) result.error = exporter.LastError();
}

// A day whose events could not all be read is said so whatever failed before: its
// export file lacks punches. The days after it are converted as usual.
void NoteReadFailure(PunchConversionResult& result, const CEventReader& reader, const ZOdbcConnection& conn,
                     const PunchDay& day) {
  if (!result.error.empty()) result.error += "\n";
  result.error += reader.FailureText(conn);
  result.unreadDays.push_back(day);
}

wxString DayText(const PunchDay& day) { return wxString::Format("%04d-%02d-%02d", day.year, day.month, day.day); }

}  // namespace

PunchConversionResult ConvertPunchRange(const wxString& semaphoreName, const AttendanceSettings& settings,
                                        PunchLookup& lookup, const PunchEventSource& source,
                                        const PunchDay& start, const PunchDay& end) {
  PunchConversionResult result;
  NamedSemaphore semaphore;
  if (!semaphore.Open(semaphoreName)) {
    result.status = PunchConversionResult::NoSemaphore;
    return result;
  }
  bool taken = semaphore.Wait(milliseconds(50));
  if (!taken) {
    std::this_thread::sleep_for(milliseconds(200));
    taken = semaphore.Wait(milliseconds(50));
  }
  if (!taken) {
    result.status = PunchConversionResult::Busy;
    return result;
  }
  // Declared before the exporter, which is therefore destroyed first, while the hold still exists.
  SemaphoreHold hold(semaphore, true);

  wxDateTime first, last;
  // Both ends get the same time of day, so the loop's comparison depends on the dates alone.
  MakeValidDateTime(first, start.year, start.month, start.day, 1, 0, 0);
  MakeValidDateTime(last, end.year, end.month, end.day, 1, 0, 0);
  // The reader is built on this buffer and ExportPunchDay is given the same one, so it has to
  // outlive the reader.
  EventRecord buffer{};
  CEventReader reader(source.dbMode, buffer);
  PunchUserBlocks users(lookup);
  CTimeClockExporter exporter(settings, users);
  ZOdbcConnection unused;
  // The calls below need a reference even when the source has no connection; an unused one then
  // takes its place.
  ZOdbcConnection& conn = source.conn ? *source.conn : unused;

  // The first period's output starts empty.
  const int y0 = first.GetYear(), m0 = first.GetMonth() + 1, d0 = first.GetDay();
  // The start day is prepared twice: emptied here, then opened for appending in the loop like the
  // other days. Without this call, converting the same day again would add its lines to those of
  // the earlier run.
  NoteFailure(result, exporter.PrepareOutputFile(y0, m0, d0, false, true), exporter);
  wxDateTime day = first;
  // The test comes last, so the start day is converted even when the end lies before it: from May
  // 5 to May 3, only May 5 is done.
  do {
    // wxDateTime counts months from 0, the exporter and the reader from 1.
    const int y = day.GetYear(), m = day.GetMonth() + 1, d = day.GetDay();
    reader.SetDateRange(y, m, d, y, m, d);
    // When the file cannot be prepared, each line of the day fails and is counted so.
    const bool prepared = exporter.PrepareOutputFile(y, m, d, true, false);
    NoteFailure(result, prepared, exporter);
    // A day that cannot be read ends that day's reading only; the punches read before
    // the failure are exported.
    if (!ExportPunchDay(reader, conn, buffer, exporter, settings,
                        [&](PunchLineResult line) { Note(result, line, exporter); }))
      NoteReadFailure(result, reader, conn, PunchDay{y, m, d});
    // Output that was never prepared is not finished, so the error kept for the day is the one
    // from preparing it.
    if (prepared) NoteFailure(result, exporter.FinishOutputFile(), exporter);
    day += wxDateSpan::Day();
  } while (day.IsEarlierThan(last) || day.IsSameDate(last));
  return result;
}

wxString PunchConversionMessage(const PunchConversionResult& result) {
  switch (result.status) {
    case PunchConversionResult::NoSemaphore: return kPunchExportMissingText;
    case PunchConversionResult::Busy: return kPunchExportBusyText;
    case PunchConversionResult::Done: break;
  }
  // An error text alone is enough for a message: a day that could not be read leaves failed at 0
  // but still has to be reported.
  if (result.failed == 0 && result.error.empty()) return wxString();
  wxString message = wxString::Format("%zu punch lines were written, %zu could not be written.\n", result.written,
                                      result.failed) +
                     result.error;
  if (!result.unreadDays.empty()) {
    message += "\nThe punches of these days could not all be read and are missing from their export:";
    for (const PunchDay& day : result.unreadDays) message += " " + DayText(day);
    message += "\nThe other days were converted.";
  }
  return message;
}

LiveExportResult ExportLivePunch(const wxString& semaphoreName, const AttendanceSettings& settings,
                                 PunchLookup& lookup, const EventRecord& record, const PunchDay& day,
                                 wxString& error) {
  NamedSemaphore semaphore;
  if (!semaphore.Open(semaphoreName)) {
    error = wxString("The punch was not exported at once: ") + kPunchExportMissingText;
    return LiveExportResult::Skipped;
  }
  if (!semaphore.Wait(milliseconds(2000))) {
    error = "The punch was not exported at once: another export kept the export files for two seconds.";
    return LiveExportResult::Skipped;
  }
  SemaphoreHold hold(semaphore, true);
  CTimeClockExporter exporter(settings, lookup);
  if (!exporter.PrepareOutputFile(day.year, day.month, day.day, true, false)) {
    error = exporter.LastError();
    // Formatting alone tells whether the record would have given a line. If not, nothing is lost
    // and the result is Filtered, although error already holds the reason the file could not be
    // prepared.
    return exporter.FormatLine(record) ? LiveExportResult::Failed : LiveExportResult::Filtered;
  }
  const PunchLineResult line = exporter.WriteRecordLine(record);
  // Runs whatever became of the line, as the file is already prepared. A line that was written but
  // not published counts as Failed.
  const bool published = exporter.FinishOutputFile();
  if (line == PunchLineResult::Failed || !published) {
    error = exporter.LastError();
    return LiveExportResult::Failed;
  }
  return line == PunchLineResult::Written ? LiveExportResult::Written : LiveExportResult::Filtered;
}

}  // namespace vigil
