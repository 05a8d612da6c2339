/*
 * Writes one month's shifts and the shift names to files, either as readable text or as raw copies
 * of the tables in memory. Both functions return false with the reason in `error`.
 */
#include "attendance/monthduty/monthly_duty_files.h"

#include "datastore/files/text_form_writer.h"
#include "attendance/worktime/duty_time_fields.h"
#include "attendance/worktime/weekly_duty_files.h"

#include <wx/filename.h>

namespace vigil {

bool ExportMonthDutyText(const MonthlyDutyTable& table, const DutyNames& names, const wxString& path,
                         TextFormError& error) {
  TextFormWriter writer(path);
  if (!writer.Open(error)) return false;
  for (int n = 0; n < kDutyCount; ++n) {
    const DutyMonthlyRecord& shift = table[n];
    writer.WriteLine(wxString::Format("Number(%02d):", n) + ShiftName(names, n) + "  Offset:" +
                     HoursMinutesText(shift.flexible));
    // The loop index is 0-based and the printed day 1-based, so d = 0 gives "01 = ".
    for (int d = 0; d < kMonthlyDutyDays; ++d) {
      const DutyMonthlyRecord::Day& day = shift.day[d];
      writer.WriteLine(wxString::Format("%02d = ", d + 1) + HoursMinutesText(day.on) + " - " +
                       HoursMinutesText(day.breakStart) + " - " + HoursMinutesText(day.breakEnd) + " - " +
                       HoursMinutesText(day.off) + " [" + HoursMinutesText(day.ovtOn) + "]");
    }
  }
  return writer.Close(error);
}

bool SaveMonthlyDutyDatabase(const MonthlyDutyTable& table, const DutyNames& names, const wxString& chosenPath,
                             int month, TextFormError& error) {
  const wxFileName chosen(chosenPath);
  // Only the last extension is dropped: "May.txt" with month 5 gives "May.wrk05" and
  // "May.wrkName".
  const wxString base = wxFileName(chosen.GetPath(), chosen.GetName()).GetFullPath();
  // The names are written only after the table succeeded, so `error` keeps the first failure; if
  // the names fail, the table file is already written.
  return WriteWholeFile(base + wxString::Format(".wrk%02d", month), table, sizeof(MonthlyDutyTable), error) &&
         WriteWholeFile(base + ".wrkName", names, kDutyNamesBytes, error);
}

}  // namespace vigil
