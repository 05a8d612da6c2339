/*
 * Puts a day's times in order and writes the shifts to files, either as text lines or as the raw
 * bytes of the table and the names. The writers return false with the reason in `error` and show
 * no message themselves.
 */
#include "attendance/worktime/weekly_duty_files.h"

#include "datastore/files/text_form_writer.h"
#include "attendance/worktime/duty_time_fields.h"
#include "datastore/files/record_file.h"
#include "platform/system_error.h"

namespace vigil {

// Each step compares with the value already raised above it, so one late time pushes on all that
// follow. With on 480, both break times 0, off 1020 and overtime 0, the breaks become 480, off
// stays 1020 and overtime becomes 1020. Times are only raised, never lowered.
void OrderDayTimes(DutyWeeklyRecord& shift, int weekday) {
  DutyWeeklyRecord::Day& day = shift.day[weekday];
  if (day.breakStart < day.on) day.breakStart = day.on;
  if (day.breakEnd < day.breakStart) day.breakEnd = day.breakStart;
  if (day.off < day.breakEnd) day.off = day.breakEnd;
  if (shift.ovtOn[weekday] < day.off) shift.ovtOn[weekday] = day.off;
}

bool ExportDutyTimeText(const WeeklyDutyTable& table, const wxString& path, TextFormError& error) {
  TextFormWriter writer(path);
  if (!writer.Open(error)) return false;
  for (int n = 0; n < kDutyCount; ++n) {
    const DutyWeeklyRecord& shift = table[n];
    writer.WriteLine(wxString::Format("DutyTime:%02d  Flex Offset:", n) + HoursMinutesText(shift.flexible));
    for (int d = 0; d < 7; ++d) {
      const DutyWeeklyRecord::Day& day = shift.day[d];
      writer.WriteLine(HoursMinutesText(day.on) + "," + HoursMinutesText(day.breakStart) + "," +
                       HoursMinutesText(day.breakEnd) + "," + HoursMinutesText(day.off) + "," +
                       HoursMinutesText(shift.ovtOn[d]));
    }
  }
  return writer.Close(error);
}

bool WriteWholeFile(const wxString& path, const void* data, size_t size, TextFormError& error) {
  // Written under a temporary name: a failed write leaves the file that was there.
  const int failed = ReplaceFileContent(path, data, size);
  if (failed == 0) return true;
  error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(failed)));
  return false;
}

bool SaveWeeklyDutyDatabase(const WeeklyDutyTable& table, const DutyNames& names, const wxString& path,
                            TextFormError& error) {
  // The names are written only once the table has been, and `error` then names whichever file
  // failed.
  return WriteWholeFile(path, table, sizeof(WeeklyDutyTable), error) &&
         WriteWholeFile(path + "Name", names, kDutyNamesBytes, error);
}

}  // namespace vigil
