#pragma once
// The two punch-export drivers of the event view: the manual conversion of a range of
// days, and the immediate export of one live event. Both hold the named export
// semaphore from preparing the export file to finishing it, so the export files have
// one writer at a time across the program's threads and processes.
#include "attendance/export/time_clock_exporter.h"
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace vigil {

// The semaphore shared by every punch-export driver (count 1).
extern const char kPunchExportSemaphore[];

extern const char kPunchExportBusyText[];     // another export holds the semaphore
extern const char kPunchExportMissingText[];  // the semaphore does not exist

struct PunchDay {
  int year = 2000, month = 1, day = 1;
};

// Where the drivers read events: the storage mode and the calling thread's connection
// (used in SQL mode only).
struct PunchEventSource {
  int dbMode = 0;
  ZOdbcConnection* conn = nullptr;
};

struct PunchConversionResult {
  enum Status { Done, NoSemaphore, Busy } status = Done;
  size_t written = 0;  // lines written
  size_t failed = 0;   // lines that could not be written
  // The first failure to write, when any, and why each day of `unreadDays` could not
  // be read.
  wxString error;
  // The days whose events could not all be read, in date order: their exports lack
  // punches.
  std::vector<PunchDay> unreadDays;
};

// Exports the punches of every day from `start` to `end` (at least the start day): the
// start day's export file starts empty, every day is appended to its file and
// published. A day whose events cannot all be read ends that day's reading only (the
// punches read before are exported, the later days go on) and is named in the result.
// Waits 50 ms for the semaphore, then 200 ms later 50 ms more, then gives up with Busy.
PunchConversionResult ConvertPunchRange(const wxString& semaphoreName, const AttendanceSettings& settings,
                                        PunchLookup& lookup, const PunchEventSource& source,
                                        const PunchDay& start, const PunchDay& end);

// The message that tells the operator how a conversion went; empty when every line
// was written.
wxString PunchConversionMessage(const PunchConversionResult& result);

enum class LiveExportResult { Written, Filtered, Failed, Skipped };

// Exports one live record of `day` at once: appended to the day's export file and
// published. Skipped (with the reason in `error`) when the semaphore does not exist or
// stays taken for two seconds.
LiveExportResult ExportLivePunch(const wxString& semaphoreName, const AttendanceSettings& settings,
                                 PunchLookup& lookup, const EventRecord& record, const PunchDay& day,
                                 wxString& error);

}  // namespace vigil
